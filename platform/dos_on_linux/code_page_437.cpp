#include "platform/dos_on_linux/code_page_437.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/locale_text.hpp"

namespace zeb::dos {

namespace {

// NUL shows blank on the PC; 255 is its no-break space.
constexpr std::array<char32_t, 256> kUnicode = {
    U' ', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',  // 00
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',  // 08
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',  // 10
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',  // 18
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'',  // 20
    U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',  // 28
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7',  // 30
    U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',  // 38
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G',  // 40
    U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',  // 48
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W',  // 50
    U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',  // 58
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g',  // 60
    U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',  // 68
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w',  // 70
    U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',  // 78
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 80
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',  // 88
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 90
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',  // 98
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // A0
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',  // A8
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // B0
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',  // B8
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // C0
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',  // C8
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // D0
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',  // D8
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // E0
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',  // E8
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // F0
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',  // F8
};

// The characters from code 128 on, sorted, each with its code.
using ReverseTable = std::array<std::pair<char32_t, std::uint8_t>, 128>;
constexpr ReverseTable make_reverse_table() {
    ReverseTable table{};
    for (std::size_t code = 128; code < 256; ++code) {
        table[code - 128] = {kUnicode[code], static_cast<std::uint8_t>(code)};
    }
    std::sort(table.begin(), table.end());
    return table;
}
constexpr ReverseTable kReverse = make_reverse_table();

}  // namespace

char32_t cp437_to_unicode(std::uint8_t code) { return kUnicode[code]; }

std::optional<std::uint8_t> unicode_to_cp437(char32_t character) {
    if (character < 0x80) return static_cast<std::uint8_t>(character);
    auto hit = std::lower_bound(kReverse.begin(), kReverse.end(), std::pair<char32_t, std::uint8_t>{character, 0});
    if (hit == kReverse.end() || hit->first != character) return std::nullopt;
    return hit->second;
}

namespace {

std::string to_cp437(std::string_view text, bool own_set) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8Piece piece = decode_text(text, at, own_set);
        if (piece.kind != Utf8Piece::character) {
            // A character cut short by the text's end is a byte at a time.
            out += static_cast<char>(kPlaceholder);
            ++at;
            continue;
        }
        out += static_cast<char>(unicode_to_cp437(piece.value).value_or(kPlaceholder));
        at += piece.length;
    }
    return out;
}

}  // namespace

std::string utf8_to_cp437(std::string_view text) { return to_cp437(text, false); }

std::string text_to_cp437(std::string_view text) { return to_cp437(text, locale_has_own_character_set()); }

char ascii_fallback(std::uint8_t code) {
    constexpr std::uint8_t kFirstLine = 0xB3, kLastLine = 0xDA;  // the line-drawing block
    if (code == 0x00 || code == 0xFF) return ' ';
    if (code == 0x10) return '>';
    if (code == 0x11) return '<';
    if (code < 0x20 || code == 0x7F) return '.';
    if (code < 0x7F) return static_cast<char>(code);
    switch (code) {
    case 0xCD: return '=';
    case 0xC4: return '-';
    case 0xBA:
    case 0xB3: return '|';
    case 0xFB: return '*';
    case 0xAF: return '>';
    default: return code >= kFirstLine && code <= kLastLine ? '+' : '?';
    }
}

}  // namespace zeb::dos
