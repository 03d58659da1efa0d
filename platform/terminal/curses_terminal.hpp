// The terminal back end: shows the 80 x 25 text buffer in a terminal through
// ncursesw and reads its keys. The only place that calls the terminal library.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/terminal/terminal.hpp"

namespace zeb::terminal {

class TerminalError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CursesTerminal final : public dos::Terminal {
public:
    // Takes over the terminal on standard input and output; throws
    // TerminalError when standard input or output is no terminal, or one that
    // cannot place the cursor, or of a type that is not known. Catches the
    // signals as catch_ending_signals() (installer_signals.hpp) says: the
    // terminal's suspend key leaves the screen and stops the program, and a
    // signal that ends the installation ends the selection.
    CursesTerminal();
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    int read_video_mode() override;
    void update(const dos::TextVideo& video) override;
    std::uint16_t get_key() override;
    void restore_video_mode() override;

private:
    // One key as the PC gives it; nothing for a key that has no PC code or a
    // sequence that was dropped.
    std::optional<std::uint16_t> read_key();
    // Leaves the screen and stops the program until it is continued.
    void suspend();

    struct State;
    std::unique_ptr<State> state_;
    int failed_reads_ = 0;
    bool input_gone_ = false;  // the terminal went away: answered as Esc
    // The shell's suspend key (Ctrl-Z), a plain key in the screen's raw mode.
    std::optional<unsigned char> suspend_character_;
};

}  // namespace zeb::terminal
