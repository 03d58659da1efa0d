#include "platform/console.hpp"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/text.hpp"

namespace zeb {

void Console::print(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    const std::string text = vformat(fmt, args);
    va_end(args);
    write(text);
}

void StdoutConsole::write(std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && failure_.empty())
        failure_ = errno ? std::strerror(errno) : "write error";
}

std::string StdoutConsole::flush() {
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && failure_.empty())
        failure_ = errno ? std::strerror(errno) : "write error";
    return failure_;
}

// Standard output is flushed first, so that where both streams go to one
// place (2>&1) a warning stands where the run met it in the report.
void StderrConsole::write(std::string_view text) {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace zeb
