// The one UTF-8 decoder: what stands at a place of a text, a well-formed
// character, a byte that begins none, or the beginning of one that the
// text's end cuts short. Well-formed is the Unicode standard's: no
// overlong form, no surrogate, nothing beyond U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

namespace zeb {

struct Utf8Piece {
    enum Kind { character, malformed, cut_short } kind;
    std::size_t length;  // bytes: the character's; 1 when malformed; up to the end when cut short
    char32_t value;      // the character's; 0 otherwise
};

// The piece at text[at]; at must be within the text.
Utf8Piece decode_utf8(std::string_view text, std::size_t at);

}  // namespace zeb
