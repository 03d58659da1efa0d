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

}  // namespace zeb::dos
