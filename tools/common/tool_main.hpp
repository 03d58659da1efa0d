// What every tool's main does alike: --help and --version, a usage error,
// and reading a whole input file.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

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

// The file's whole content, or nothing with a line on standard error.
inline std::optional<std::string> read_whole_file(const char* tool, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open %s: %s\n", tool, path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace zeb::tools
