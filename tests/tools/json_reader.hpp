// A strict JSON reader (RFC 8259) for the tests of what the tools write.
#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zeb::tools_test {

struct Json {
    std::variant<std::nullptr_t, bool, double, std::string, std::vector<Json>, std::map<std::string, Json>> value;

    bool is_null() const { return std::holds_alternative<std::nullptr_t>(value); }
    const std::vector<Json>& array() const { return std::get<std::vector<Json>>(value); }
    const std::map<std::string, Json>& object() const { return std::get<std::map<std::string, Json>>(value); }
    const Json& operator[](const std::string& key) const { return object().at(key); }
    const std::string& string() const { return std::get<std::string>(value); }
    double number() const { return std::get<double>(value); }
    bool boolean() const { return std::get<bool>(value); }
};

class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s_(text) {}

    Json document() {
        Json v = value();
        space();
        if (i_ != s_.size()) fail("text after the value");
        return v;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON at " + std::to_string(i_) + ": " + what);
    }
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }
    bool take(char c) {
        space();
        if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
        return false;
    }
    void expect(char c) {
        if (!take(c)) fail(std::string("expected ") + c);
    }
    bool word(const char* w) {
        const std::string_view v(w);
        if (s_.compare(i_, v.size(), v) != 0) return false;
        i_ += v.size();
        return true;
    }
    unsigned hex4() {
        if (i_ + 4 > s_.size()) fail("short \\u escape");
        const unsigned v = static_cast<unsigned>(std::stoul(s_.substr(i_, 4), nullptr, 16));
        i_ += 4;
        return v;
    }
    // The character of a \u escape, a surrogate pair taken together.
    unsigned code_point() {
        const unsigned high = hex4();
        if (high < 0xD800 || high > 0xDBFF) return high;
        if (s_.compare(i_, 2, "\\u") != 0) fail("lone surrogate");
        i_ += 2;
        return 0x10000 + ((high - 0xD800) << 10) + (hex4() - 0xDC00);
    }
    static void append_utf8(std::string& out, unsigned c) {
        auto put = [&](unsigned v) { out += static_cast<char>(v); };
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | c >> 6), put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | c >> 12), put(0x80 | (c >> 6 & 0x3F)), put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | c >> 18), put(0x80 | (c >> 12 & 0x3F)), put(0x80 | (c >> 6 & 0x3F)), put(0x80 | (c & 0x3F));
        }
    }
    std::string string() {
        expect('"');
        std::string out;
        while (true) {
            if (i_ >= s_.size()) fail("unterminated string");
            const char c = s_[i_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            const char e = s_.at(i_++);
            if (e == 'u') {
                append_utf8(out, code_point());
            } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
                out += e;
            } else {
                fail("bad escape");
            }
        }
    }
    Json value() {
        space();
        if (i_ >= s_.size()) fail("no value");
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            std::map<std::string, Json> members;
            if (!take('}')) {
                do {
                    space();
                    std::string key = string();
                    expect(':');
                    if (!members.emplace(key, value()).second) fail("repeated key " + key);
                } while (take(','));
                expect('}');
            }
            return {std::move(members)};
        }
        if (c == '[') {
            ++i_;
            std::vector<Json> items;
            if (!take(']')) {
                do items.push_back(value());
                while (take(','));
                expect(']');
            }
            return {std::move(items)};
        }
        if (c == '"') return {string()};
        if (word("true")) return {true};
        if (word("false")) return {false};
        if (word("null")) return {nullptr};
        std::size_t used = 0;
        const std::string rest = s_.substr(i_, 40);
        if (!(c == '-' || (c >= '0' && c <= '9'))) fail("unexpected character");
        const double d = std::stod(rest, &used);
        i_ += used;
        return {d};
    }

    const std::string& s_;
    std::size_t i_ = 0;
};

}  // namespace zeb::tools_test
