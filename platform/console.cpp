#include "platform/console.hpp"

#include <cstdarg>
#include <cstdio>

#include "platform/text.hpp"

namespace zeb {

void Console::print(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    int needed = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string text;
    if (needed > 0) {
        text.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, again);
        text.resize(static_cast<std::size_t>(needed));
    }
    va_end(again);
    write(text);
}

void StdoutConsole::write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace zeb
