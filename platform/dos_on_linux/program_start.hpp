// Starting another program: found by name, started with an argument vector
// (no shell in between), and waited for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeb::dos {

// The executable called name in own_folder, else in the first directory of
// the PATH-style list that holds one. Empty and relative entries of the list
// are skipped: they would name the current folder, which must not be able to
// supply the program.
std::optional<std::string> find_program(std::string_view name, const std::string& own_folder,
                                        std::string_view path_list);

// The folders of a PATH-style list that find_program searches, in order,
// joined by ":" (what a message may say was searched).
std::string searched_folders(std::string_view path_list);

// The folder that holds the running executable, or "" when it cannot be told.
std::string own_executable_folder();

// Starts program with argv (argv[0] included) and waits for it to end.
// Returns its exit status, 128 + the signal that ended it, or nullopt when it
// could not be started.
std::optional<int> spawn_and_wait(const std::string& program, const std::vector<std::string>& argv);

// What a program that run_and_watch started did.
struct WatchedRun {
    int start_error = 0;                    // errno when it could not be started, else 0
    std::optional<int> status;              // its exit status when it ended by itself
    int signal = 0;                         // the signal that ended it otherwise
    std::string last_output_line;           // the last line it wrote that is no warning
    std::vector<std::string> warning_lines; // the lines it wrote that begin with the warning prefix
    std::size_t warning_lines_left_out = 0; // beyond kKeptWarningLines
    std::string last_warning_line;          // the last of them, kept or not
};
inline constexpr std::size_t kKeptWarningLines = 200;

// Starts program with argv and waits for it to end. Its standard output and
// standard error are one channel, so that its lines keep the order it wrote
// them in; what comes through goes on to our standard output as it comes,
// and is read on the way: the lines that begin with warning_prefix are its
// warnings, and the last of the others is its last output line. When our
// standard output is a terminal the channel is one too (a pseudo-terminal
// with our terminal's settings and size), so that the program writes as it
// would to ours; control characters other than line feeds, tabs and
// backspaces, and bytes that are no character of the locale, are passed on
// as "?" (shown_text.hpp), so that a name in the report cannot drive the
// terminal. The program runs in our process group; a signal that
// catch_ending_signals() caught meanwhile is passed on to it and it is
// waited for; Ctrl-Z, or SIGTSTP sent to us alone, stops us both.
WatchedRun run_and_watch(const std::string& program, const std::vector<std::string>& argv,
                         std::string_view warning_prefix);

// Whether argv, with the environment, fits into one command line of the
// system (its ARG_MAX, and the limit of a single argument).
bool fits_one_command_line(const std::vector<std::string>& argv);

}  // namespace zeb::dos
