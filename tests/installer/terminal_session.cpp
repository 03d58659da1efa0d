#include "tests/installer/terminal_session.hpp"

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

#include "platform/dos_on_linux/program_start.hpp"
#include "platform/text.hpp"
#include "tests/support/test_support.hpp"

namespace zeb::installer::checks {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);
// Far longer than a program that tells Esc alone within a few milliseconds
// needs, far shorter than the terminal library's default second.
constexpr auto kAfterEscape = std::chrono::milliseconds(500);

std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 character at text[at] and moves past it.
char32_t next_utf8(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at++);
    int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    char32_t c = extra == 3 ? first & 0x07 : extra == 2 ? first & 0x0F : extra == 1 ? first & 0x1F : first;
    while (extra-- > 0 && at < text.size()) c = (c << 6) | (byte(at++) & 0x3F);
    return c;
}

void apply_sgr(const std::string& parameters, ScreenCell& style) {
    std::vector<int> codes;
    std::size_t from = 0;
    while (from <= parameters.size()) {
        std::size_t semicolon = parameters.find(';', from);
        if (semicolon == std::string::npos) semicolon = parameters.size();
        const std::string code = parameters.substr(from, semicolon - from);
        codes.push_back(code.empty() ? 0 : std::atoi(code.c_str()));
        from = semicolon + 1;
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        if (code == 0) {
            style = ScreenCell{};
        } else if (code == 1) {
            style.bold = true;
        } else if (code == 22) {
            style.bold = false;
        } else if (code == 7) {
            style.reverse = true;
        } else if (code == 27) {
            style.reverse = false;
        } else if (code >= 30 && code <= 37) {
            style.foreground = code - 30;
        } else if (code == 39) {
            style.foreground = -1;
        } else if (code >= 40 && code <= 47) {
            style.background = code - 40;
        } else if (code == 49) {
            style.background = -1;
        } else if (code >= 90 && code <= 97) {
            style.foreground = code - 90 + 8;
        } else if (code >= 100 && code <= 107) {
            style.background = code - 100 + 8;
        } else if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
            (code == 38 ? style.foreground : style.background) = codes[i + 2];
            i += 2;
        }
    }
}

}  // namespace

std::string CapturedScreen::text(int row, int column, int count) const {
    std::string out;
    if (row < 0 || row >= static_cast<int>(rows.size())) return out;
    const auto& cells = rows[static_cast<std::size_t>(row)];
    for (int i = column; i < column + count && i < static_cast<int>(cells.size()); ++i) {
        append_utf8(out, cells[static_cast<std::size_t>(i)].character);
    }
    return out;
}

const ScreenCell& CapturedScreen::cell(int column, int row) const {
    static const ScreenCell kNone{};
    if (row < 0 || row >= static_cast<int>(rows.size())) return kNone;
    const auto& cells = rows[static_cast<std::size_t>(row)];
    if (column < 0 || column >= static_cast<int>(cells.size())) return kNone;
    return cells[static_cast<std::size_t>(column)];
}

std::string CapturedScreen::all_text() const {
    std::string out;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) out += text(row, 0, 1000) + "\n";
    return out;
}

std::string CapturedScreen::line(int row) const {
    std::string out = text(row, 0, 1000);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

std::string CapturedScreen::all_lines() const {
    std::string out;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) out += line(row) + "\n";
    return out;
}

CapturedScreen parse_capture(const std::string& captured) {
    CapturedScreen screen;
    screen.rows.emplace_back();
    ScreenCell style;
    std::size_t at = 0;
    while (at < captured.size()) {
        const char c = captured[at];
        if (c == '\x1b' && at + 1 < captured.size() && captured[at + 1] == '[') {
            std::size_t end = at + 2;
            while (end < captured.size() && !(captured[end] >= '@' && captured[end] <= '~')) ++end;
            if (end < captured.size() && captured[end] == 'm') apply_sgr(captured.substr(at + 2, end - at - 2), style);
            at = end + 1;
        } else if (c == '\n') {
            screen.rows.emplace_back();
            ++at;
        } else {
            ScreenCell cell = style;
            cell.character = next_utf8(captured, at);
            screen.rows.back().push_back(cell);
        }
    }
    if (screen.rows.back().empty()) screen.rows.pop_back();
    return screen;
}

TerminalSession::TerminalSession(const std::vector<std::string>& argv, const SessionOptions& options) {
    const char* path = std::getenv("PATH");
    auto found = dos::find_program("tmux", "", path ? path : "/usr/bin:/bin");
    if (!found) throw std::runtime_error("tmux is needed for the terminal tests and is not on PATH");
    tmux_path_ = *found;
    static std::atomic<int> sessions{0};
    socket_ = format("zebinst-test-%d-%d", static_cast<int>(::getpid()), sessions++);

    // A configuration of our own: the pane stays after the program ends, so
    // its last screen and exit status can be read; the terminal type is the
    // plain eight-colour one that every system has; the command runs under
    // /bin/sh, not the user's login shell (nobody's is one that refuses to
    // run anything).
    config_.write_text("tmux.conf",
                       "set -g remain-on-exit on\n"
                       "set -g default-terminal screen\n"
                       "set -g default-shell /bin/sh\n"
                       "set -g status off\n");

    // Under the sanitizers, ncurses's own cache kept until the end is no leak;
    // the count of suppressions would be printed on the screen under test.
    std::string command = "exec env -u NO_COLOR LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                          shell_quoted("LSAN_OPTIONS=suppressions=" LEAK_SUPPRESSIONS ":print_suppressions=0");
    for (const std::string& setting : options.environment) command += " " + shell_quoted(setting);
    command += " /bin/sh -c " + shell_quoted("\"$@\"; echo $? > " + shell_quoted(config_.file("status"))) + " sh";
    for (const std::string& arg : argv) command += " " + shell_quoted(arg);
    tmux({"-f", config_.file("tmux.conf"), "new-session", "-d", "-x", std::to_string(options.columns), "-y",
          std::to_string(options.rows), "-c", options.folder, "-s", "main", command});
    const std::string socket_path = display("#{socket_path}");
    if (socket_path.rfind('/', 0) == 0) socket_path_ = socket_path;  // not a complaint that there is no server
}

// The server leaves its socket behind when it ends: one file a session in
// the user's tmux folder, which would grow without end.
TerminalSession::~TerminalSession() {
    try {
        tmux({"kill-server"});
    } catch (...) {
    }
    if (!socket_path_.empty()) ::unlink(socket_path_.c_str());
}

std::string TerminalSession::tmux(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {tmux_path_, "-L", socket_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const zeb::testing::RunResult result = zeb::testing::run_program(argv, "/", 30);
    return result.output;
}

void TerminalSession::send_keys(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments = {"send-keys", "-t", "main"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    tmux(arguments);
}

void TerminalSession::send_literal(const std::string& bytes) { tmux({"send-keys", "-t", "main", "-l", bytes}); }

void TerminalSession::write_to_terminal(const std::string& bytes) {
    std::string tty = tmux({"display-message", "-p", "-t", "main", "#{pane_tty}"});
    while (!tty.empty() && (tty.back() == '\n' || tty.back() == '\r')) tty.pop_back();
    const int fd = ::open(tty.c_str(), O_WRONLY | O_NOCTTY);
    if (fd < 0) throw std::runtime_error("cannot open the pane's terminal " + tty);
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (written != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("cannot write to " + tty);
}

void TerminalSession::resize(int columns, int rows) {
    tmux({"resize-window", "-t", "main", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TerminalSession::display(const std::string& format) {
    std::string shown = tmux({"display-message", "-p", "-t", "main", format});
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
    return shown;
}

CapturedScreen TerminalSession::capture(bool with_history) {
    std::vector<std::string> arguments = {"capture-pane", "-p", "-e", "-N", "-t", "main"};
    // The history as lines of text: lines that the terminal wrapped joined again.
    if (with_history) arguments.insert(arguments.end(), {"-S", "-", "-J"});
    return parse_capture(tmux(arguments));
}

bool TerminalSession::wait_until(const std::function<bool(const CapturedScreen&)>& test,
                                 std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (test(capture())) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool TerminalSession::wait_for_text(const std::string& text, std::chrono::milliseconds timeout) {
    return wait_until([&](const CapturedScreen& screen) { return screen.all_text().find(text) != std::string::npos; },
                      timeout);
}

bool TerminalSession::wait_for_lines(const std::string& text, std::chrono::milliseconds timeout) {
    return wait_until([&](const CapturedScreen& screen) { return screen.all_lines().find(text) != std::string::npos; },
                      timeout);
}

void TerminalSession::send_escape_then(const std::string& bytes) {
    send_keys({"Escape"});
    std::this_thread::sleep_for(kAfterEscape);
    send_literal(bytes);
}

// The program's shell writes its status to a file once it has ended: tmux
// itself may mark the pane dead without ever learning the status when the
// terminal closes before the program is reaped.
std::optional<int> TerminalSession::wait_for_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (config_.exists("status")) {
            const Bytes status = config_.read("status");
            if (!status.empty() && status.back() == '\n') {
                return std::atoi(std::string(status.begin(), status.end()).c_str());
            }
        }
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace zeb::installer::checks
