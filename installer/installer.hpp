// The installer's main flow: read the video mode, discover, draw the screen,
// let the user select, then install and end. All of its state lives here, so
// a test can drive it with a scripted terminal and a recording converter.
#pragma once

#include <ostream>
#include <string>

#include "installer/launcher.hpp"
#include "installer/screen.hpp"
#include "installer/selection.hpp"
#include "installer/tables.hpp"
#include "platform/terminal/terminal.hpp"
#include "platform/dos_on_linux/text_video.hpp"

namespace zeb::installer {

class Installer {
public:
    // folder is the scenery folder ("" for the current one); out gets the
    // installing line and the summary, err what keeps the installation from
    // starting.
    Installer(dos::Terminal& terminal, std::string folder, Converter converter, std::ostream& out,
              std::ostream& err);

    // The whole run; gives the exit status: 0 after Esc or when every chosen
    // package was installed, 1 when one was not.
    int run();

    // A line for the notice row (a stopped run's step completed at the
    // start), shown unless a warning of the installer's own takes the row.
    void show_notice(std::string notice) { notice_ = std::move(notice); }

    const Tables& tables() const { return tables_; }
    const dos::TextVideo& video() const { return video_; }
    int video_mode() const { return video_mode_; }

private:
    // The steps of run(), in order.
    void start();
    Outcome selection_loop();
    int install_selected();
    void exit_installer();

    void draw_fixed_part();
    // Delete on a package: the question on the notice row, its answer, and
    // what became of the removal there until the next key.
    void offer_removal(const Package& package);
    void show_answer(std::string answer);
    void draw_entries();

    dos::Terminal& terminal_;
    std::string folder_;
    Converter converter_;
    std::ostream& out_;
    std::ostream& err_;
    int video_mode_ = dos::kColourTextMode;
    std::string notice_;
    std::string answer_;  // the removal's question or outcome, which takes the notice row
    Tables tables_;
    Selection selection_{tables_};
    dos::TextVideo video_;
    ListWindows windows_;
};

}  // namespace zeb::installer
