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

// The folder that holds the running executable, or "" when it cannot be told.
std::string own_executable_folder();

// Starts program with argv (argv[0] included) and waits for it to end.
// Returns its exit status, 128 + the signal that ended it, or nullopt when it
// could not be started.
std::optional<int> spawn_and_wait(const std::string& program, const std::vector<std::string>& argv);

// What a program that run_and_watch started did.
struct WatchedRun {
    int start_error = 0;                  // errno when it could not be started, else 0
    std::optional<int> status;            // its exit status when it ended by itself
    int signal = 0;                       // the signal that ended it otherwise
    std::string last_output_line;         // the last line it wrote on standard output
    std::vector<std::string> error_lines; // the lines it wrote on standard error
    std::size_t error_lines_left_out = 0; // beyond kKeptErrorLines
};
inline constexpr std::size_t kKeptErrorLines = 200;

// Starts program with argv and waits for it to end. What it writes on its
// standard output and standard error goes on to ours as it comes, byte for
// byte, and is read on the way: the last line of its standard output and the
// lines of its standard error. When our standard output is a terminal the
// program's is one too (a pseudo-terminal with our terminal's settings and
// size), so that it writes as it would to ours; control characters other
// than line feeds, tabs and backspaces, and bytes that are no part of a UTF-8
// character, are passed on as "?" (shown_text.hpp), so that a name in the
// report cannot drive the terminal. The program runs in our process group;
// a signal that catch_ending_signals() caught meanwhile is passed on to it
// and it is waited for; Ctrl-Z stops us both.
WatchedRun run_and_watch(const std::string& program, const std::vector<std::string>& argv);

// Whether argv, with the environment, fits into one command line of the
// system (its ARG_MAX, and the limit of a single argument).
bool fits_one_command_line(const std::vector<std::string>& argv);

}  // namespace zeb::dos
