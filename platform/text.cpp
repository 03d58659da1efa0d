#include "platform/text.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zeb {

std::string vformat(const char* fmt, std::va_list args) {
    std::va_list again;
    va_copy(again, args);
    int needed = std::vsnprintf(nullptr, 0, fmt, args);
    std::string out;
    if (needed > 0) {
        out.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, again);
        out.resize(static_cast<std::size_t>(needed));
    }
    va_end(again);
    return out;
}

std::string format(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

std::string_view c_string(std::span<const std::uint8_t> field) {
    if (field.empty()) return {};
    const char* text = reinterpret_cast<const char*>(field.data());
    const void* nul = std::memchr(text, 0, field.size());
    std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : field.size();
    return std::string_view(text, length);
}

std::string_view c_string(std::string_view text) {
    std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

std::string_view trimmed_field(std::string_view field) {
    std::string_view text = c_string(field);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool equal_ignoring_case_n(std::string_view a, std::string_view b, std::size_t n) {
    a = c_string(a);
    b = c_string(b);
    for (std::size_t i = 0; i < n; ++i) {
        char ca = i < a.size() ? a[i] : '\0';
        char cb = i < b.size() ? b[i] : '\0';
        if (fold_ascii_case(ca) != fold_ascii_case(cb)) return false;
        if (ca == '\0') return true;
    }
    return true;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && equal_ignoring_case_n(a, b, a.size());
}

bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && equal_ignoring_case(text.substr(text.size() - end.size()), end);
}

std::string folded_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = fold_ascii_case(c);
    return out;
}

}  // namespace zeb
