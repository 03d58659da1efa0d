#include "platform/console.hpp"

#include <cstdarg>
#include <cstdio>

#include "platform/text.hpp"

namespace zeb {

void Console::print(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    const std::string text = vformat(fmt, args);
    va_end(args);
    write(text);
}

void StdoutConsole::write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void StderrConsole::write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

}  // namespace zeb
