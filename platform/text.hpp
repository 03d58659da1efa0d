// Small text helpers shared by both programs: printf-style formatting into a
// std::string, C-string views of fixed fields, and the DOS comparison of at
// most n characters in which only the letters a to z are folded.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zeb {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, std::va_list args);

// The text of a fixed field up to its first NUL (or the whole field when it
// holds none).
std::string_view c_string(std::span<const std::uint8_t> field);
std::string_view c_string(std::string_view text);
// The same without the spaces that end it: a record's identifier or name as
// the tools compare and show it, whatever padding the field holds.
std::string_view trimmed_field(std::string_view field);

constexpr char fold_ascii_case(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when the first n characters of a and b agree, letters a-z compared
// without regard to case. The end of a view counts as a NUL: a text that ends
// within the n characters matches only a text that ends at the same place.
bool equal_ignoring_case_n(std::string_view a, std::string_view b, std::size_t n);

// Whole-text comparison of the same kind (the DOS file-name rule).
bool equal_ignoring_case(std::string_view a, std::string_view b);

// Whether text ends with end, compared in the same way.
bool ends_with_ignoring_case(std::string_view text, std::string_view end);

// The text with letters a-z made capitals: a key under which texts that
// equal_ignoring_case holds equal are one.
std::string folded_case(std::string_view text);

}  // namespace zeb
