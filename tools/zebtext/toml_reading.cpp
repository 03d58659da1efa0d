#include "tools/zebtext/toml_reading.hpp"

#include <algorithm>
#include <bit>
#include <sstream>
#include <toml.hpp>

namespace zeb::text {

bool TextValue::operator==(const TextValue& other) const {
    if (kind_ != other.kind_ || line_ != other.line_) return false;
    switch (kind_) {
        case Kind::integer: return integer_ == other.integer_ && hex_ == other.hex_;
        case Kind::floating:
            return std::bit_cast<std::uint64_t>(floating_) == std::bit_cast<std::uint64_t>(other.floating_);
        case Kind::string: return string_ == other.string_;
        case Kind::array: return items_ == other.items_;
        case Kind::table:
            if (keys_.size() != other.keys_.size()) return false;
            for (std::size_t i = 0; i < keys_.size(); ++i) {
                const TextValue* theirs = other.member(keys_[i]);
                if (!theirs || !(items_[i] == *theirs)) return false;
            }
            return true;
        case Kind::boolean:
        case Kind::date_time: return true;  // never read for their values
    }
    return false;
}

namespace {

// The library names a value's line by counting the line feeds before it
// each time it is asked; a table of them answers at once.
class LineTable {
public:
    explicit LineTable(std::string_view text) {
        for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
            feeds_.push_back(i);
    }

    unsigned line_of(const toml::value& v) const {
        const auto* region = dynamic_cast<const toml::detail::region*>(toml::detail::get_region(v));
        if (!region) return static_cast<unsigned>(v.location().line());
        const auto offset = static_cast<std::size_t>(region->first() - region->begin());
        return static_cast<unsigned>(1 + (std::lower_bound(feeds_.begin(), feeds_.end(), offset) - feeds_.begin()));
    }

private:
    std::vector<std::size_t> feeds_;
};

// An integer written 0x..., as the value's text in the source shows.
bool spelled_in_hex(const toml::value& v) {
    const toml::detail::region_base* region = toml::detail::get_region(v);
    if (!region) return false;
    const std::string text = region->str();
    const std::size_t k = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    return text.size() > k + 1 && text[k] == '0' && (text[k + 1] == 'x' || text[k + 1] == 'X');
}

TextValue converted(const toml::value& v, const LineTable& lines) {
    using Kind = TextValue::Kind;
    const unsigned line = lines.line_of(v);
    switch (v.type()) {
        case toml::value_t::integer: return TextValue::of_integer(v.as_integer(), line, spelled_in_hex(v));
        case toml::value_t::floating: return TextValue::of_floating(v.as_floating(), line);
        case toml::value_t::string: return TextValue::of_string(v.as_string().str, line);
        case toml::value_t::boolean: return TextValue(Kind::boolean, line);
        case toml::value_t::array: {
            TextValue a(Kind::array, line);
            for (const toml::value& item : v.as_array()) a.items().push_back(converted(item, lines));
            return a;
        }
        case toml::value_t::table: {
            TextValue t(Kind::table, line);
            for (const auto& [key, item] : v.as_table()) t.add(key, converted(item, lines));
            return t;
        }
        default: return TextValue(Kind::date_time, line);
    }
}

}  // namespace

TextValue read_toml_by_library(std::string_view text, const std::string& file_name) {
    toml::value root;
    try {
        std::istringstream in{std::string(text)};
        root = toml::parse(in, file_name);
    } catch (const toml::exception& e) {
        throw TomlMistake{e.what(), e.location().line(), e.location().column()};
    }
    return converted(root, LineTable(text));
}

TextValue read_toml(std::string_view text, const std::string& file_name) {
    if (std::optional<TextValue> plain = read_plain_toml(text)) return std::move(*plain);
    return read_toml_by_library(text, file_name);
}

}  // namespace zeb::text
