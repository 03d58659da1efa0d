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
#include "platform/dos/terminal.hpp"
#include "platform/dos/text_video.hpp"

namespace zeb::installer {

class Installer {
public:
    // folder is the scenery folder ("" for the current one).
    Installer(dos::Terminal& terminal, std::string folder, ConverterRunner run_converter, std::ostream& out);

    // The whole run; gives the exit status, always 0.
    int run();

    const Tables& tables() const { return tables_; }
    const dos::TextVideo& video() const { return video_; }
    int video_mode() const { return video_mode_; }

private:
    // The steps of run(), in order.
    void start();
    Outcome selection_loop();
    void install_selected();
    int exit_installer();

    void draw_fixed_part();
    void draw_entries();

    dos::Terminal& terminal_;
    std::string folder_;
    ConverterRunner run_converter_;
    std::ostream& out_;
    int video_mode_ = dos::kColourTextMode;
    Tables tables_;
    Selection selection_{tables_};
    dos::TextVideo video_;
    ListWindows windows_;
};

}  // namespace zeb::installer
