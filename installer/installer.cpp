#include "installer/installer.hpp"

#include <utility>

#include "installer/discovery.hpp"

namespace zeb::installer {

Installer::Installer(dos::Terminal& terminal, std::string folder, ConverterRunner run_converter,
                     std::ostream& out)
    : terminal_(terminal), folder_(std::move(folder)), run_converter_(std::move(run_converter)), out_(out) {}

int Installer::run() {
    start();
    if (selection_loop() == Outcome::install) install_selected();
    return exit_installer();
}

void Installer::start() {
    video_mode_ = terminal_.read_video_mode();
    tables_ = discover_packages_and_sections(folder_);
    draw_fixed_part();
}

void Installer::draw_fixed_part() {
    draw_screen_frame(video_);
    draw_selection_headings(video_);
}

// A list that scrolled has new entries in new places, and a long section
// description may have run over the frame: then the whole screen is drawn
// afresh. Otherwise the entries are simply drawn over themselves.
void Installer::draw_entries() {
    const int cursor = selection_.cursor();
    ListWindows windows = windows_;
    if (cursor < tables_.package_count()) {
        windows.first_package_column = scrolled_first_column(kPackageList, windows.first_package_column, cursor);
    } else if (cursor - tables_.package_count() < tables_.section_count()) {
        windows.first_section_column = scrolled_first_column(kSectionList, windows.first_section_column,
                                                             cursor - tables_.package_count());
    }
    if (windows != windows_) {
        windows_ = windows;
        draw_fixed_part();
    }
    draw_lists(video_, tables_, cursor, windows_);
}

Outcome Installer::selection_loop() {
    while (true) {
        draw_entries();
        terminal_.update(video_);
        const Outcome outcome = selection_.press(terminal_.get_key());
        if (outcome != Outcome::keep_selecting) return outcome;
    }
}

void Installer::install_selected() {
    terminal_.restore_video_mode();
    installer::install_selected(tables_, out_, run_converter_);
}

int Installer::exit_installer() {
    terminal_.restore_video_mode();
    return 0;
}

}  // namespace zeb::installer
