// Code page 437, the PC's character set, in Unicode: the box-drawing
// characters, the mark and the rest, including the glyphs that the PC shows
// for the control codes (a line feed shows as ◙).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zeb::dos {

char32_t cp437_to_unicode(std::uint8_t code);

// For a terminal that cannot show Unicode: ASCII itself, lines as "=", "|",
// "-" and "+", the check mark as "*", anything else as "?" (control codes
// as ".").
char ascii_fallback(std::uint8_t code);

// The code whose glyph is this character, if code page 437 has one. ASCII
// stands for itself.
std::optional<std::uint8_t> unicode_to_cp437(char32_t character);

// Shown for a character that code page 437 has no glyph for: ■.
inline constexpr std::uint8_t kPlaceholder = 0xFE;

// A UTF-8 text (a file name) in code page 437 codes, one per character: the
// glyph where the code page has one, the placeholder for any other character
// and for each byte that is not part of a well-formed UTF-8 character.
std::string utf8_to_cp437(std::string_view text);

// The same for a text in the locale's character set where it has one of
// its own (locale_text.hpp), in UTF-8 otherwise.
std::string text_to_cp437(std::string_view text);

}  // namespace zeb::dos
