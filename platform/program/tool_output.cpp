#include "platform/program/tool_output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/transaction/file_replacement.hpp"
#include "platform/files.hpp"
#include "platform/interruption.hpp"
#include "platform/program/exit_status.hpp"

namespace zeb::tools {

void StandardOutput::write(std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && failure_.empty())
        failure_ = errno ? std::strerror(errno) : "write error";
}

void StandardOutput::flush() {
    errno = 0;
    if (std::fflush(stdout) != 0 && failure_.empty()) failure_ = errno ? std::strerror(errno) : "write error";
}

int StandardOutput::finish(int status) {
    flush();
    if (std::ferror(stdout) && failure_.empty()) failure_ = "write error";
    if (failure_.empty()) return status;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", tool_, failure_.c_str());
    return kToolUsageOrFile;
}

bool write_standard_output(const char* tool, std::string_view bytes) {
    StandardOutput out(tool);
    out.write(bytes);
    return out.finish(kToolDone) == kToolDone;
}

bool write_output(const char* tool, const std::string& path, std::string_view bytes) {
    if (path == "-") return write_standard_output(tool, bytes);
    // An interrupt while the file is written removes the temporary file
    // (the handlers the tool installed when it started, tool_main.hpp).
    try {
        replace_file(path, bytes);
    } catch (const FileError& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
        return false;
    }
    end_by_late_signal((path + " was complete").c_str());
    return true;
}

}  // namespace zeb::tools
