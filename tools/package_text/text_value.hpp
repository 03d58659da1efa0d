// A value of the package text as TOML reads it, with the line it starts
// on: what the text reader asks of a value, whichever reader made it (the
// plain reader of plain_toml.hpp or the TOML library).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeb::text {

class TextValue {
public:
    enum class Kind : std::uint8_t { integer, floating, string, boolean, date_time, array, table };

    TextValue() = default;
    TextValue(Kind kind, unsigned line) : kind_(kind), line_(line) {}
    static TextValue of_integer(std::int64_t v, unsigned line, bool hex = false) {
        TextValue t(Kind::integer, line);
        t.integer_ = v;
        t.hex_ = hex;
        return t;
    }
    static TextValue of_floating(double v, unsigned line) {
        TextValue t(Kind::floating, line);
        t.floating_ = v;
        return t;
    }
    static TextValue of_string(std::string v, unsigned line) {
        TextValue t(Kind::string, line);
        t.string_ = std::move(v);
        return t;
    }

    Kind kind() const { return kind_; }
    unsigned line() const { return line_; }  // from 1
    bool is_integer() const { return kind_ == Kind::integer; }
    bool is_floating() const { return kind_ == Kind::floating; }
    bool is_string() const { return kind_ == Kind::string; }
    bool is_boolean() const { return kind_ == Kind::boolean; }
    bool is_array() const { return kind_ == Kind::array; }
    bool is_table() const { return kind_ == Kind::table; }

    std::int64_t as_integer() const { return integer_; }
    bool written_in_hex() const { return hex_; }  // an integer spelled 0x...
    double as_floating() const { return floating_; }
    const std::string& as_string() const { return string_; }
    // An array's items, or a table's values beside keys().
    const std::vector<TextValue>& items() const { return items_; }
    std::vector<TextValue>& items() { return items_; }
    const std::vector<std::string>& keys() const { return keys_; }

    // A table's member, or null.
    const TextValue* member(std::string_view key) const {
        const std::size_t i = index_of(key);
        return i == keys_.size() ? nullptr : &items_[i];
    }
    TextValue* member(std::string_view key) {
        const std::size_t i = index_of(key);
        return i == keys_.size() ? nullptr : &items_[i];
    }
    std::size_t index_of(std::string_view key) const {
        std::size_t i = 0;
        while (i < keys_.size() && keys_[i] != key) ++i;
        return i;
    }
    TextValue& add(std::string key, TextValue value) {
        keys_.push_back(std::move(key));
        items_.push_back(std::move(value));
        return items_.back();
    }

    // The same kind, value and line, and the same members, in any order.
    bool operator==(const TextValue& other) const;

private:
    Kind kind_ = Kind::table;
    unsigned line_ = 1;
    std::int64_t integer_ = 0;
    bool hex_ = false;
    double floating_ = 0;
    std::string string_;
    std::vector<TextValue> items_;
    std::vector<std::string> keys_;
};

}  // namespace zeb::text
