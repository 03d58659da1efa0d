// The reader of the plain form (toml_reading.hpp). It accepts a text only
// where it is sure to read it as the TOML library does, and gives up on
// anything else: a mistake, a form it does not know, a value it might read
// otherwise (an integer that overflows, a float that is not normal).
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/utf8.hpp"
#include "tools/package_text/toml_reading.hpp"

namespace zeb::text {

namespace {

using Kind = TextValue::Kind;

struct GiveUp {};

bool is_bare_key_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An array of tables, as [[NAME]] headers make them: never empty, tables only.
bool is_table_array(const TextValue& v) {
    return v.is_array() && !v.items().empty() && v.items().front().is_table();
}

class PlainReader {
public:
    explicit PlainReader(std::string_view text) : s_(text) {}

    TextValue read() {
        TextValue* current = &root_;
        while (i_ < s_.size()) {
            skip_blanks();
            if (i_ == s_.size()) break;
            const char c = s_[i_];
            if (c == '[') {
                current = header();
            } else if (c != '#' && c != '\n') {
                key_value(*current);
            }
            end_of_line();
        }
        return std::move(root_);
    }

private:
    void skip_blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }

    // Optional blanks and a comment, then the line's end or the text's.
    void end_of_line() {
        skip_blanks();
        if (i_ < s_.size() && s_[i_] == '#') comment();
        if (i_ == s_.size()) return;
        if (s_[i_] != '\n') throw GiveUp{};
        ++i_;
        ++line_;
    }

    // Up to the line feed: printable text, tabs and well-formed UTF-8.
    void comment() {
        ++i_;
        while (i_ < s_.size() && s_[i_] != '\n') {
            const auto c = static_cast<unsigned char>(s_[i_]);
            if (c < 0x80) {
                if ((c < 0x20 && c != '\t') || c == 0x7F) throw GiveUp{};
                ++i_;
                continue;
            }
            utf8_character();
        }
    }

    void utf8_character() {
        const Utf8Piece piece = decode_utf8(s_, i_);
        if (piece.kind != Utf8Piece::character) throw GiveUp{};
        i_ += piece.length;
    }

    std::string_view bare_key() {
        const std::size_t start = i_;
        while (i_ < s_.size() && is_bare_key_char(s_[i_])) ++i_;
        if (i_ == start) throw GiveUp{};
        return s_.substr(start, i_ - start);
    }

    // [NAME], [[NAME]] or [[NAME.SUB]], the table that the lines after it fill.
    TextValue* header() {
        ++i_;
        const bool array = i_ < s_.size() && s_[i_] == '[';
        if (array) ++i_;
        const std::string_view name = bare_key();
        std::string_view sub;
        if (array && i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            sub = bare_key();
        }
        if (s_.substr(i_, array ? 2 : 1) != (array ? "]]" : "]")) throw GiveUp{};
        i_ += array ? 2 : 1;

        TextValue* existing = root_.member(name);
        if (!array) {
            if (existing) throw GiveUp{};
            return &root_.add(std::string(name), TextValue(Kind::table, line_));
        }
        if (existing && !is_table_array(*existing)) throw GiveUp{};
        TextValue* list = existing;
        if (!sub.empty()) {
            if (!existing) throw GiveUp{};
            TextValue& owner = existing->items().back();
            list = owner.member(sub);
            if (list && !is_table_array(*list)) throw GiveUp{};
            if (!list) list = &owner.add(std::string(sub), TextValue(Kind::array, line_));
        } else if (!list) {
            list = &root_.add(std::string(name), TextValue(Kind::array, line_));
        }
        list->items().emplace_back(Kind::table, line_);
        return &list->items().back();
    }

    void key_value(TextValue& table) {
        const std::string_view key = bare_key();
        skip_blanks();
        if (i_ == s_.size() || s_[i_] != '=') throw GiveUp{};
        ++i_;
        skip_blanks();
        if (table.member(key)) throw GiveUp{};
        table.add(std::string(key), value(true));
    }

    TextValue value(bool may_be_array) {
        if (i_ == s_.size()) throw GiveUp{};
        const char c = s_[i_];
        if (c == '"') return string();
        if (c == '[' && may_be_array) return array();
        if (is_digit(c) || c == '+' || c == '-') return number();
        throw GiveUp{};
    }

    TextValue string() {
        const unsigned line = line_;
        if (s_.substr(i_, 3) == "\"\"\"") throw GiveUp{};
        ++i_;
        std::string out;
        while (true) {
            if (i_ == s_.size()) throw GiveUp{};
            const auto c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') break;
            if (c == '\\') {
                if (i_ == s_.size() || (s_[i_] != '"' && s_[i_] != '\\')) throw GiveUp{};
                out += s_[i_++];
                continue;
            }
            if (c < 0x20 || c >= 0x7F) throw GiveUp{};
            out += static_cast<char>(c);
        }
        return TextValue::of_string(std::move(out), line);
    }

    // Blanks, line feeds and comments between an array's items.
    void skip_in_array() {
        while (true) {
            skip_blanks();
            if (i_ == s_.size()) throw GiveUp{};
            if (s_[i_] == '#') comment();
            if (i_ < s_.size() && s_[i_] == '\n') {
                ++i_;
                ++line_;
                continue;
            }
            return;
        }
    }

    // Items of one kind, none of them an array; a comma may end the list.
    TextValue array() {
        TextValue a(Kind::array, line_);
        ++i_;
        while (true) {
            skip_in_array();
            if (s_[i_] == ']') break;
            TextValue item = value(false);
            if (!a.items().empty() && item.kind() != a.items().front().kind()) throw GiveUp{};
            a.items().push_back(std::move(item));
            skip_in_array();
            if (s_[i_] == ']') break;
            if (s_[i_] != ',') throw GiveUp{};
            ++i_;
        }
        ++i_;
        return a;
    }

    TextValue number() {
        const std::size_t start = i_;
        while (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '\t' && s_[i_] != '\n' && s_[i_] != '#' && s_[i_] != ',' &&
               s_[i_] != ']')
            ++i_;
        std::string_view token = s_.substr(start, i_ - start);
        if (token.size() > 2 && token[0] == '0' && token[1] == 'x') {
            std::uint64_t v = 0;
            const char* end = token.data() + token.size();
            const auto [at, ec] = std::from_chars(token.data() + 2, end, v, 16);
            if (ec != std::errc() || at != end || v > static_cast<std::uint64_t>(INT64_MAX)) throw GiveUp{};
            return TextValue::of_integer(static_cast<std::int64_t>(v), line_, true);
        }
        // [+-](0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
        std::size_t k = 0;
        if (token[k] == '+' || token[k] == '-') ++k;
        const std::size_t digits = k;
        while (k < token.size() && is_digit(token[k])) ++k;
        if (k == digits || (token[digits] == '0' && k - digits > 1)) throw GiveUp{};
        bool floating = false;
        if (k < token.size() && token[k] == '.') {
            const std::size_t frac = ++k;
            while (k < token.size() && is_digit(token[k])) ++k;
            if (k == frac) throw GiveUp{};
            floating = true;
        }
        if (k < token.size() && (token[k] == 'e' || token[k] == 'E')) {
            ++k;
            if (k < token.size() && (token[k] == '+' || token[k] == '-')) ++k;
            const std::size_t exp = k;
            while (k < token.size() && is_digit(token[k])) ++k;
            if (k == exp) throw GiveUp{};
            floating = true;
        }
        if (k != token.size()) throw GiveUp{};
        if (token[0] == '+') token.remove_prefix(1);  // from_chars takes no plus
        const char* end = token.data() + token.size();
        if (floating) {
            double v = 0;
            const auto [at, ec] = std::from_chars(token.data(), end, v);
            if (ec != std::errc() || at != end || !(std::isnormal(v) || v == 0)) throw GiveUp{};
            return TextValue::of_floating(v, line_);
        }
        std::int64_t v = 0;
        const auto [at, ec] = std::from_chars(token.data(), end, v);
        if (ec != std::errc() || at != end) throw GiveUp{};
        return TextValue::of_integer(v, line_);
    }

    std::string_view s_;
    std::size_t i_ = 0;
    unsigned line_ = 1;
    TextValue root_{Kind::table, 1};
};

}  // namespace

std::optional<TextValue> read_plain_toml(std::string_view text) {
    try {
        return PlainReader(text).read();
    } catch (const GiveUp&) {
        return std::nullopt;
    }
}

}  // namespace zeb::text
