// Code page 437, the PC's character set, in Unicode: the box-drawing
// characters, the mark and the rest, including the glyphs that the PC shows
// for the control codes (a line feed shows as ◙).
#pragma once

#include <cstdint>

namespace zeb::dos {

char32_t cp437_to_unicode(std::uint8_t code);

// For a terminal that cannot show Unicode: ASCII itself, lines as "=", "|",
// "-" and "+", the check mark as "*", anything else as "?" (control codes
// as ".").
char ascii_fallback(std::uint8_t code);

}  // namespace zeb::dos
