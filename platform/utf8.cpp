#include "platform/utf8.hpp"

namespace zeb {

Utf8Piece decode_utf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80) return {Utf8Piece::character, 1, first};
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, value = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, value = first & 0x0F;
        if (first == 0xE0) low = 0xA0;   // no overlong form
        if (first == 0xED) high = 0x9F;  // no surrogate
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, value = first & 0x07;
        if (first == 0xF0) low = 0x90;   // no overlong form
        if (first == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return {Utf8Piece::malformed, 1, 0};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return {Utf8Piece::cut_short, text.size() - at, 0};
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {Utf8Piece::malformed, 1, 0};
        value = (value << 6) | (next & 0x3F);
    }
    return {Utf8Piece::character, length, value};
}

}  // namespace zeb
