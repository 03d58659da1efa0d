#include "platform/shown_text.hpp"

#include <cstdint>

namespace zeb {

namespace {

enum class Kind { character, control, malformed, incomplete };

struct Piece {
    Kind kind;
    std::size_t size;  // bytes taken
};

// The UTF-8 character (or the single byte that is none) at text[at].
Piece next_piece(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t first = byte(at);
    if (first < 0x20 || first == 0x7F) return {Kind::control, 1};
    if (first < 0x80) return {Kind::character, 1};
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        return {Kind::malformed, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return {Kind::incomplete, text.size() - at};
        const std::uint8_t next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {Kind::malformed, 1};
    }
    // U+0080 to U+009F, the C1 controls.
    if (first == 0xC2 && byte(at + 1) < 0xA0) return {Kind::control, 2};
    return {Kind::character, length};
}

std::string shown(std::string_view text, bool keep_line_ends, std::string* left_over) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Piece piece = next_piece(text, at);
        if (piece.kind == Kind::incomplete && left_over) {
            *left_over = std::string(text.substr(at));
            break;
        }
        const char c = text[at];
        if (piece.kind == Kind::character || (keep_line_ends && (c == '\n' || c == '\t' || c == '\b'))) {
            out.append(text.substr(at, piece.size));
        } else {
            out += kPlaceholder;
        }
        // An incomplete character at the very end is one placeholder for
        // its first byte; the rest is looked at again.
        at += piece.kind == Kind::incomplete ? 1 : piece.size;
    }
    return out;
}

}  // namespace

std::string shown_text(std::string_view text) { return shown(text, false, nullptr); }

std::string ShownStream::feed(std::string_view piece) {
    std::string text = std::move(pending_);
    pending_.clear();
    text.append(piece);
    return shown(text, true, &pending_);
}

std::string ShownStream::finish() {
    std::string rest = shown(pending_, true, nullptr);
    pending_.clear();
    return rest;
}

std::string escaped_name(std::string_view name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t at = 0; at < name.size();) {
        const Piece piece = next_piece(name, at);
        const char c = name[at];
        if (piece.kind == Kind::character && c != '\\' && c != ':') {
            out.append(name.substr(at, piece.size));
            at += piece.size;
            continue;
        }
        const std::size_t size = piece.kind == Kind::control ? piece.size : 1;
        for (std::size_t i = 0; i < size; ++i) {
            const auto byte = static_cast<std::uint8_t>(name[at + i]);
            switch (byte) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            }
        }
        at += size;
    }
    return out;
}

}  // namespace zeb
