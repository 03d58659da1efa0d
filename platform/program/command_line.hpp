// The tools' command lines, read with getopt_long the same way for every
// tool: --help and --version, the tool's own options, each at most once,
// "--" ending the options, and a usage error (status 2) for an unknown or
// repeated option or a missing value. Options and operands may come in any
// order.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/program/exit_status.hpp"
namespace zeb::tools {

// Who the tool is, for --help, --version and its messages.
struct Tool {
    const char* name;
    const char* help;
};

// One option of a tool: a long name ("summary" is --summary), a letter ('o'
// is -o) or both, and what its value is ("a file name"; null for a flag).
struct Option {
    const char* name = nullptr;
    char letter = 0;
    const char* value = nullptr;
    bool repeatable = false;  // may be given more than once; every value is kept in order
};

class CommandLine {
public:
    // key is the option's long name, or its letter as a one-character string
    // when it has no long name.
    bool has(const std::string& key) const { return given_.count(key) != 0; }
    // The option's value; none when the option was not given.
    std::optional<std::string> value(const std::string& key) const;

    // Every option given, by key, with its value ("" for a flag), in the
    // order of the command line; a repeatable one as often as it was given.
    const std::vector<std::pair<std::string, std::string>>& in_order() const { return in_order_; }

    std::vector<std::string> operands;

private:
    friend std::variant<CommandLine, int> read_command_line(int, char**, const Tool&, const std::vector<Option>&);
    std::map<std::string, std::string> given_;
    std::vector<std::pair<std::string, std::string>> in_order_;
};

// Answers --help (the tool's help text) and --version ("TOOL VERSION") on
// standard output: the status 0, or 2 with one line on standard error when
// the answer cannot be written; none for any other argument.
std::optional<int> answer_standard_option(const std::string& arg, const Tool& tool);

// The command line, or the exit status when it is answered (--help,
// --version: 0, or 2 when that answer cannot be written) or wrong (a usage
// error, reported).
std::variant<CommandLine, int> read_command_line(int argc, char** argv, const Tool& tool,
                                                 const std::vector<Option>& options);

// One line naming the problem and where help is; the usage exit status.
inline int usage_error(const char* tool, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", tool, problem.c_str(), tool);
    return kToolUsageOrFile;
}

// The command line of a tool that takes one input and "-o OUTPUT" besides
// the options given.
struct InputAndOutput {
    std::string input;
    std::optional<std::string> output;  // none when no -o was given; "-" is standard output
    CommandLine options;
};

std::variant<InputAndOutput, int> read_input_and_output(int argc, char** argv, const Tool& tool,
                                                        const char* input_kind,
                                                        const std::vector<Option>& more_options = {});

}  // namespace zeb::tools
