// The terminal back end: shows the 80 x 25 text buffer in a terminal through
// ncursesw and reads its keys. The only place that calls the terminal library.
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/dos/terminal.hpp"

namespace zeb::dos {

class TerminalError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CursesTerminal final : public Terminal {
public:
    // Takes over the terminal on standard input and output; throws
    // TerminalError when there is none that it can use.
    CursesTerminal();
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    int read_video_mode() override;
    void update(const TextVideo& video) override;
    std::uint16_t get_key() override;
    void restore_video_mode() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zeb::dos
