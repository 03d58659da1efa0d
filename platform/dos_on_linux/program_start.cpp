#include "platform/dos_on_linux/program_start.hpp"

#include "platform/installer_signals.hpp"
#include "platform/shown_text.hpp"
#include "platform/write_all.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace zeb::dos {

namespace {

bool is_executable_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Both ends of a pipe, or of a pseudo-terminal (read from the first).
struct Channel {
    int read_end = -1;
    int write_end = -1;
    ~Channel() {
        close_fd(read_end);
        close_fd(write_end);
    }
};

bool open_pipe(Channel& channel) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    channel.read_end = fds[0];
    channel.write_end = fds[1];
    return true;
}

// A pseudo-terminal that passes bytes through unchanged (our terminal does
// its own line-end translation), with our terminal's size.
bool open_terminal_like(Channel& channel, int like) {
    channel.read_end = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (channel.read_end < 0) return false;
    char name[128];
    if (::grantpt(channel.read_end) != 0 || ::unlockpt(channel.read_end) != 0 ||
        ::ptsname_r(channel.read_end, name, sizeof name) != 0) {
        return false;
    }
    channel.write_end = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (channel.write_end < 0) return false;
    struct termios modes;
    if (::tcgetattr(like, &modes) == 0) {
        modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        ::tcsetattr(channel.write_end, TCSANOW, &modes);
    }
    struct winsize size;
    if (::ioctl(like, TIOCGWINSZ, &size) == 0) ::ioctl(channel.write_end, TIOCSWINSZ, &size);
    return true;
}

// Splits a stream into lines as it comes; carriage returns are dropped.
class LineReader {
public:
    template <typename OnLine>
    void feed(const char* data, std::size_t size, OnLine on_line) {
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') {
                on_line(line_);
                line_.clear();
            } else if (data[i] != '\r') {
                line_ += data[i];
            }
        }
    }
    template <typename OnLine>
    void finish(OnLine on_line) {
        if (!line_.empty()) on_line(line_);
        line_.clear();
    }

private:
    std::string line_;
};

// A folder of the list that find_program looks into: an absolute one.
bool searched(std::string_view folder) { return !folder.empty() && folder.front() == '/'; }

}  // namespace

std::optional<std::string> find_program(std::string_view name, const std::string& own_folder,
                                        std::string_view path_list) {
    if (!own_folder.empty()) {
        std::string candidate = own_folder + "/" + std::string(name);
        if (is_executable_file(candidate)) return candidate;
    }
    while (true) {
        std::size_t colon = path_list.find(':');
        std::string_view folder = path_list.substr(0, colon);
        if (searched(folder)) {
            std::string candidate = std::string(folder) + "/" + std::string(name);
            if (is_executable_file(candidate)) return candidate;
        }
        if (colon == std::string_view::npos) return std::nullopt;
        path_list.remove_prefix(colon + 1);
    }
}

std::string searched_folders(std::string_view path_list) {
    std::string folders;
    while (true) {
        const std::size_t colon = path_list.find(':');
        const std::string_view folder = path_list.substr(0, colon);
        if (searched(folder)) {
            // Appended piece by piece: a C string before a temporary string
            // makes GCC 12 warn of a false -Wrestrict overlap at -O3.
            if (!folders.empty()) folders += ':';
            folders += folder;
        }
        if (colon == std::string_view::npos) return folders;
        path_list.remove_prefix(colon + 1);
    }
}

std::string own_executable_folder() {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "";
    std::string path(buffer, static_cast<std::size_t>(length));
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

std::optional<int> spawn_and_wait(const std::string& program, const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) return std::nullopt;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

bool fits_one_command_line(const std::vector<std::string>& argv) {
    // The system counts each string with its NUL and a pointer to it, for
    // the arguments and the environment alike; a little is kept in reserve,
    // as xargs does.
    constexpr long kReserve = 2048;
    constexpr std::size_t kLongestArgument = 32 * 4096;  // one string's limit (MAX_ARG_STRLEN)
    // Linux allows a quarter of the stack's limit, but never more than 6 MiB
    // (three quarters of its 8 MiB stack), whatever sysconf says of an
    // unlimited stack.
    constexpr long kMostEver = 6L * 1024 * 1024;
    long limit = ::sysconf(_SC_ARG_MAX);
    if (limit <= 0) limit = 128 * 1024;  // the least POSIX systems of old gave
    limit = std::min(limit, kMostEver);
    long needed = 2 * static_cast<long>(sizeof(char*));
    for (const std::string& arg : argv) {
        if (arg.size() + 1 > kLongestArgument) return false;
        needed += static_cast<long>(arg.size() + 1 + sizeof(char*));
    }
    for (char** entry = environ; entry && *entry; ++entry)
        needed += static_cast<long>(std::strlen(*entry) + 1 + sizeof(char*));
    return needed <= limit - kReserve;
}

}  // namespace zeb::dos

namespace zeb::dos {

WatchedRun run_and_watch(const std::string& program, const std::vector<std::string>& argv,
                         std::string_view warning_prefix) {
    WatchedRun run;
    Channel output;
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    if (!(terminal ? open_terminal_like(output, STDOUT_FILENO) : open_pipe(output))) {
        run.start_error = errno ? errno : EIO;
        return run;
    }

    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, output.write_end, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, output.write_end, STDERR_FILENO);
    // The program gets our signals as we got them: a caught one at its
    // default, an ignored one ignored; SIGPIPE, which we ignore, at its
    // default unless it was ignored when we started.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t defaults;
    ::sigemptyset(&defaults);
    if (!ignored_at_start(SIGPIPE)) ::sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);

    // Ctrl-Z stops this process with the program; a signal meant to end the
    // installation is passed on to the program, which is waited for. The
    // signals are held while it starts, so that none is lost in between.
    StopsWithChild stops_with_child;
    pid_t pid = 0;
    int spawned = 0;
    {
        SignalsHeld held;
        ::posix_spawnattr_setsigmask(&attributes, &held.before());
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
        if (spawned == 0) pass_signals_to(pid);
    }
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    close_fd(output.write_end);
    if (spawned != 0) {
        run.start_error = spawned;
        return run;
    }
    struct ChildForgotten {
        ~ChildForgotten() { pass_signals_to(0); }
    } child_forgotten;

    LineReader lines;
    const auto keep = [&](const std::string& line) {
        if (line.empty()) return;
        if (line.compare(0, warning_prefix.size(), warning_prefix) != 0) {
            run.last_output_line = line;
            return;
        }
        run.last_warning_line = line;
        if (run.warning_lines.size() < kKeptWarningLines) {
            run.warning_lines.push_back(line);
        } else {
            ++run.warning_lines_left_out;
        }
    };
    // What the program writes reaches the terminal with names in it shown,
    // never obeyed. A pseudo-terminal whose program has ended reads as an
    // error (EIO) rather than an end: both end the stream.
    ShownStream shown;
    while (output.read_end >= 0) {
        char buffer[4096];
        const ssize_t got = ::read(output.read_end, buffer, sizeof buffer);
        if (got > 0) {
            const std::string text = shown.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
            write_all(STDOUT_FILENO, text);  // a failure: nowhere to pass it on, it is still read
            lines.feed(buffer, static_cast<std::size_t>(got), keep);
        } else if (got == 0 || errno != EINTR) {
            close_fd(output.read_end);
        }
    }
    lines.finish(keep);
    const std::string rest = shown.finish();
    write_all(STDOUT_FILENO, rest);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            run.start_error = errno;
            return run;
        }
    }
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    return run;
}

}  // namespace zeb::dos
