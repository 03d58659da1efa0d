#include "platform/shown_text.hpp"

#include <cstdint>

#include "platform/locale_text.hpp"

namespace zeb {

namespace {

enum class Kind { character, control, malformed, incomplete };

// A report passed on as it comes keeps its line feeds, tabs and the
// spinner's backspaces.
constexpr std::string_view kStreamControls = "\n\t\b";

struct Piece {
    Kind kind;
    std::size_t size;  // bytes taken
};

// The character (or the single byte that is none) at text[at]: in UTF-8,
// or where the locale has a character set of its own, in that.
Piece next_piece(std::string_view text, std::size_t at, bool in_locale) {
    const Utf8Piece piece = decode_text(text, at, in_locale);
    switch (piece.kind) {
    case Utf8Piece::malformed:
        return {Kind::malformed, 1};
    case Utf8Piece::cut_short:
        return {Kind::incomplete, piece.length};
    case Utf8Piece::character:
        break;
    }
    // The C0 controls, DEL and the C1 controls (U+0080 to U+009F).
    if (piece.value < 0x20 || (piece.value >= 0x7F && piece.value < 0xA0)) return {Kind::control, piece.length};
    return {Kind::character, piece.length};
}

// The controls in `kept` stand; every other one is the placeholder.
std::string shown(std::string_view text, std::string_view kept, std::string* left_over) {
    std::string out;
    out.reserve(text.size());
    const bool own_set = locale_has_own_character_set();
    for (std::size_t at = 0; at < text.size();) {
        const Piece piece = next_piece(text, at, own_set);
        if (piece.kind == Kind::incomplete && left_over) {
            *left_over = std::string(text.substr(at));
            break;
        }
        const char c = text[at];
        if (piece.kind == Kind::character || (piece.kind == Kind::control && kept.find(c) != std::string_view::npos)) {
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

std::string shown_text(std::string_view text) { return shown(text, "", nullptr); }

std::string shown_lines(std::string_view text) { return shown(text, "\n\t", nullptr); }

std::string ShownStream::feed(std::string_view piece) {
    std::string text = std::move(pending_);
    pending_.clear();
    text.append(piece);
    return shown(text, kStreamControls, &pending_);
}

std::string ShownStream::finish() {
    std::string rest = shown(pending_, kStreamControls, nullptr);
    pending_.clear();
    return rest;
}

std::string escaped_name(std::string_view name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t at = 0; at < name.size();) {
        const Piece piece = next_piece(name, at, false);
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
