#include "installer/installer.hpp"

#include <utility>

#include "installer/archives.hpp"
#include "installer/discovery.hpp"
#include "installer/exit_status.hpp"
#include "installer/removal.hpp"
#include "platform/dos_on_linux/code_page_437.hpp"
#include "platform/shown_text.hpp"

namespace zeb::installer {

namespace {

// Said on the notice row when there is no converter to install with.
constexpr std::string_view kNoConverter = "zeb2bgl not found beside zebinst or on PATH";
static_assert(kNoConverter.size() <= kNoticeRoom);
static_assert(kExclusionListTooLong.size() <= kNoticeRoom);

}  // namespace

Installer::Installer(dos::Terminal& terminal, std::string folder, Converter converter, std::ostream& out,
                     std::ostream& err)
    : terminal_(terminal), folder_(std::move(folder)), converter_(std::move(converter)), out_(out), err_(err) {}

int Installer::run() {
    start();
    int status = kInstallDone;
    if (selection_loop() == Outcome::install) status = install_selected();
    exit_installer();
    return status;
}

void Installer::start() {
    video_mode_ = terminal_.read_video_mode();
    tables_ = discover_packages_and_sections(folder_);
    draw_fixed_part();
}

void Installer::draw_fixed_part() {
    if (!answer_.empty()) {
        draw_screen_frame(video_, answer_, attribute::highlight);
    } else if (converter_.missing) {
        draw_screen_frame(video_, kNoConverter, attribute::highlight);
    } else if (tables_.exclusion_file_too_long) {
        draw_screen_frame(video_, kExclusionListTooLong, attribute::highlight);
    } else if (!tables_.archive_problems.empty()) {
        const ArchiveProblem& first = tables_.archive_problems.front();
        draw_screen_frame(video_, dos::text_to_cp437(shown_text(first.archive + ": " + first.reason)),
                          attribute::highlight);
    } else if (!notice_.empty()) {
        draw_screen_frame(video_, notice_, attribute::highlight);
    } else {
        draw_screen_frame(video_);
    }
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
        const std::uint16_t key = terminal_.get_key();
        if (!answer_.empty()) show_answer("");
        const Outcome outcome = selection_.press(key);
        if (outcome == Outcome::remove_package) {
            offer_removal(tables_.packages[static_cast<std::size_t>(selection_.cursor())]);
        } else if (outcome != Outcome::keep_selecting) {
            return outcome;
        }
    }
}

void Installer::show_answer(std::string answer) {
    answer_ = std::move(answer);
    draw_fixed_part();
    draw_entries();
}

void Installer::offer_removal(const Package& package) {
    const std::string name = dos::text_to_cp437(package.name);
    try {
        Folder seen;
        seen.open(folder_);
        if (installed_files(seen, package.name).empty()) {
            show_answer(cut_to(name, kNoticeRoom - 17) + " has no BGL files");
            return;
        }
        show_answer("Remove " + cut_to(name, kNoticeRoom - 26) + "'s BGL files? (y/n)");
        terminal_.update(video_);
        const std::uint16_t key = terminal_.get_key();
        if (key != 'y' && key != 'Y') {
            show_answer("");
            return;
        }
        // Opened anew, so that its names are read under the lock.
        Folder folder;
        folder.open(folder_);
        folder.lock([&] {
            show_answer("Another run is installing here; waiting for it");
            terminal_.update(video_);
        });
        const Removal removal = remove_package(folder, package.name);
        switch (removal.outcome) {
        case Removal::Outcome::removed: show_answer(cut_to(name, kNoticeRoom - 8) + " removed"); break;
        case Removal::Outcome::not_installed: show_answer(cut_to(name, kNoticeRoom - 17) + " has no BGL files"); break;
        case Removal::Outcome::failed: show_answer("Not removed: " + dos::text_to_cp437(shown_text(removal.reason))); break;
        }
    } catch (const FileError& error) {
        show_answer("Not removed: " + dos::text_to_cp437(shown_text(error.what())));
    }
}

int Installer::install_selected() {
    terminal_.restore_video_mode();
    const int status = print_summary(installer::install_selected(tables_, out_, err_, converter_, folder_), out_);
    return print_archive_problems(tables_, out_) ? status : kInstallIncomplete;
}

void Installer::exit_installer() { terminal_.restore_video_mode(); }

}  // namespace zeb::installer
