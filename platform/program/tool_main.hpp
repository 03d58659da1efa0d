// What every tool's main does alike: the command line (command_line.hpp),
// reading a whole input file, and writing the output (tool_output.hpp).
#pragma once

#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "platform/files.hpp"
#include "platform/interruption.hpp"
#include "platform/version.hpp"
#include "platform/program/command_line.hpp"
#include "platform/program/exit_status.hpp"
#include "platform/program/tool_error.hpp"
#include "platform/program/tool_output.hpp"

namespace zeb::tools {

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

// How a tool tells the ToolErrors that end its run; by default each as it
// says. zebdiff, whose status 1 says that the packages differ, ends every
// error with 2 and shows every line after its name through shown_text,
// since its lines quote the packages' own texts.
struct ErrorPolicy {
    int every_status = 0;  // the status of every error; 0: each error's own
    bool shown = false;
};

// Hands on what standard output holds, prints the error's line on standard
// error, and gives the status that ends the run.
int tell_tool_error(const char* tool, const ToolError& error, const ErrorPolicy& policy);

// A tool's whole run. A ToolError ends it with its line and status, from
// wherever it is thrown; memory that runs out (under ulimit -v, say) is told
// in one line and status 2 rather than an abort. Either way the stack
// unwinds, so that -o's temporary file goes and the old file stays as it
// was. A signal ends it from the start with one line, "TOOL: SIGNAL:
// stopped; " what_stays (interruption.hpp).
template <typename Run>
int run_guarded(const char* tool, Run run, const char* what_stays = "nothing was written",
                const ErrorPolicy& policy = {}) {
    install_tool_signal_handlers(tool, what_stays);
    try {
        return run();
    } catch (const ToolError& error) {
        return tell_tool_error(tool, error, policy);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: ran out of memory; nothing was written\n", tool);
        return kToolUsageOrFile;
    }
}

}  // namespace zeb::tools
