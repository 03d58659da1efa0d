// The terminal back end: shows the 80 x 25 text buffer in a terminal through
// ncursesw and reads its keys. The only place that calls the terminal library.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/dos/terminal.hpp"

namespace zeb::terminal {

class TerminalError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CursesTerminal final : public dos::Terminal {
public:
    // Takes over the terminal on standard input and output; throws
    // TerminalError when standard output is no terminal, or one that cannot
    // place the cursor, or of a type that is not known.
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

    struct State;
    std::unique_ptr<State> state_;
    int failed_reads_ = 0;
    bool input_gone_ = false;  // the terminal went away: answered as Esc
};

}  // namespace zeb::terminal
