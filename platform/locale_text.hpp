// Text in the character set of the user's locale (LC_CTYPE, once a program
// has taken it from the environment). A UTF-8 locale, and the C locale,
// whose ASCII says nothing of other bytes, read text as UTF-8, as every
// file name is read elsewhere; a locale of another set (Latin-1, KOI8-R,
// ...) reads it in that set, where a byte such as 0x9B, a part of a UTF-8
// character, is a control character of its own (CSI on an 8-bit terminal).
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/utf8.hpp"

namespace zeb {

// Whether the locale's character set is neither UTF-8 nor the C locale's.
bool locale_has_own_character_set();

// The character at text[at] in the locale's own set: its length and its
// Unicode value, a byte that begins none, or one cut short by the text's
// end; at must be within the text.
Utf8Piece decode_locale_text(std::string_view text, std::size_t at);

// The same in UTF-8 where the locale has no set of its own (own_set false).
inline Utf8Piece decode_text(std::string_view text, std::size_t at, bool own_set) {
    return own_set ? decode_locale_text(text, at) : decode_utf8(text, at);
}

}  // namespace zeb
