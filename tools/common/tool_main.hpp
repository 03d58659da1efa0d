// What every tool's main does alike: --help and --version, a usage error,
// and reading a whole input file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "platform/files.hpp"
#include "platform/version.hpp"

namespace zeb::tools {

// Answers --help (the help text) and --version ("TOOL VERSION"); true when
// the argument was one of them.
inline bool answer_standard_option(const std::string& arg, const char* tool, const char* version, const char* help) {
    if (arg == "--help") {
        std::fputs(help, stdout);
        return true;
    }
    if (arg == "--version") {
        std::printf("%s %s\n", tool, version);
        return true;
    }
    return false;
}

// One line naming the problem and where help is; the usage exit status 2.
inline int usage_error(const char* tool, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", tool, problem.c_str(), tool);
    return 2;
}

// The command line of a tool that takes one input and "-o OUTPUT".
struct InputAndOutput {
    std::string input;
    std::string output;  // empty when no -o was given
};

// Reads the command line; on --help or --version (answered) or a usage
// error (reported) it gives the exit status instead.
inline std::variant<InputAndOutput, int> read_input_and_output(int argc, char** argv, const char* tool,
                                                               const char* version, const char* help,
                                                               const char* input_kind) {
    InputAndOutput files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (answer_standard_option(arg, tool, version, help)) return 0;
        if (arg == "-o") {
            if (++i == argc) return usage_error(tool, "-o needs a file name");
            files.output = argv[i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error(tool, "unknown option " + arg);
        } else if (files.input.empty()) {
            files.input = arg;
        } else {
            return usage_error(tool, std::string("give one ") + input_kind);
        }
    }
    if (files.input.empty()) return usage_error(tool, std::string("no ") + input_kind + " given");
    return files;
}

// The file's whole content, or nothing with a line on standard error. Only
// an ordinary file is read, and a pipe or device never holds the tool.
inline std::optional<std::string> read_whole_file(const char* tool, const std::string& path) {
    ReadFailure failure;
    std::optional<std::string> content = read_ordinary_file(path, failure);
    if (!content)
        std::fprintf(stderr, "%s: cannot %s %s: %s\n", tool, failure.step, path.c_str(), failure.reason.c_str());
    return content;
}

}  // namespace zeb::tools
