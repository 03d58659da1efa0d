// What every tool's main does alike: the command line (command_line.hpp),
// reading a whole input file, and writing the output (tool_output.hpp).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "platform/files.hpp"
#include "platform/version.hpp"
#include "tools/common/command_line.hpp"
#include "tools/common/tool_output.hpp"

namespace zeb::tools {

// Answers --help (the help text) and --version ("TOOL VERSION"); true when
// the argument was one of them. For a tool that reads its command line by
// hand; read_command_line does this and checks the writing.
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

// The most a tool reads of its input: a package or a text beyond it is
// refused with one line (a link to a file of /proc that never ends, say).
inline constexpr std::uint64_t kMaxInputSize = std::uint64_t{512} << 20;

// The file's whole content, or nothing with a line on standard error. Only
// an ordinary file is read, and a pipe or device never holds the tool; "-"
// is standard input, whatever it is.
inline std::optional<std::string> read_whole_file(const char* tool, const std::string& path) {
    ReadFailure failure;
    std::optional<std::string> content =
        path == "-" ? read_descriptor(0, failure, kMaxInputSize) : read_ordinary_file(path, failure, kMaxInputSize);
    if (!content)
        std::fprintf(stderr, "%s: cannot %s %s: %s\n", tool, failure.step, path == "-" ? "standard input" : path.c_str(),
                     failure.reason.c_str());
    return content;
}

}  // namespace zeb::tools
