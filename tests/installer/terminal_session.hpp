// A program running in a real terminal: a detached tmux session of 80 x 25
// on a server of its own (a private socket), so that tests can run side by
// side. Keys go in with send-keys; the screen comes back with capture-pane,
// with its colours when asked.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_support.hpp"

namespace zeb::installer::checks {

// One cell of a captured screen with the colours tmux reports for it.
struct ScreenCell {
    char32_t character = U' ';
    int foreground = -1;  // -1: the terminal's default
    int background = -1;
    bool bold = false;
    bool reverse = false;
};

struct CapturedScreen {
    std::vector<std::vector<ScreenCell>> rows;

    // The text of a row (as UTF-8), or of part of it.
    std::string text(int row, int column = 0, int count = 80) const;
    const ScreenCell& cell(int column, int row) const;
    // All rows joined with line feeds.
    std::string all_text() const;
    // A row's text without the blanks that end it, and all rows so: a
    // terminal may keep the blanks a program wrote at the end of a line
    // (tmux 3.5 does, 3.3 does not), and they look the same as none.
    std::string line(int row) const;
    std::string all_lines() const;
};

// Parses the output of capture-pane -e -p: text with SGR escape sequences.
CapturedScreen parse_capture(const std::string& captured);

struct SessionOptions {
    std::string folder;                    // the current folder of the program
    std::vector<std::string> environment;  // NAME=value, on top of a clean terminal setup
    int columns = 80;
    int rows = 25;
};

class TerminalSession {
public:
    TerminalSession(const std::vector<std::string>& argv, const SessionOptions& options);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // tmux key names ("Down", "Space", "Escape", "NPage", "Tab", "8").
    void send_keys(const std::vector<std::string>& keys);
    // Bytes typed as they stand (an escape sequence that tmux has no name for).
    void send_literal(const std::string& bytes);
    // Bytes written to the program's terminal as if the program wrote them
    // (a mode switch such as the numeric keypad's).
    void write_to_terminal(const std::string& bytes);
    void resize(int columns, int rows);
    // A tmux format about the pane ("#{alternate_on}"), without its line end.
    std::string display(const std::string& format);
    // The visible screen; with history, the lines scrolled off it too.
    CapturedScreen capture(bool with_history = false);

    // Polls the screen until the test holds; false after the timeout.
    bool wait_until(const std::function<bool(const CapturedScreen&)>& test,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool wait_for_text(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The same, in all_lines(): for text that spans lines.
    bool wait_for_lines(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Esc, then, a pause later, these bytes: a program that waited the
    // terminal library's default second to tell Esc alone from the start of
    // a sequence would take them for the rest of it. The pause is fixed, for
    // it must show that something does not happen.
    void send_escape_then(const std::string& bytes);
    // The program's exit status once it has ended; nullopt on timeout.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    std::string tmux(const std::vector<std::string>& arguments);

    std::string tmux_path_;
    std::string socket_;       // the server's name
    std::string socket_path_;  // and where its socket lies
    zeb::testing::TempFolder config_;
};

}  // namespace zeb::installer::checks
