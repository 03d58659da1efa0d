#include "tools/package_text/toml_reading.hpp"

#include <algorithm>
#include <bit>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <toml.hpp>
#include <vector>

// toml11 4.x names its version in a macro; 3.x has none. The two differ in
// how a value tells its place and spelling, and in how a mistake is told.
#if defined(TOML11_VERSION_MAJOR) && TOML11_VERSION_MAJOR >= 4
#define ZEB_TOML11_4 1

namespace zeb::text {
namespace {

// The reader asks nothing of comments: values that keep none.
struct ReadConfig : toml::type_config {
    using comment_type = toml::discard_comments;
};

struct FirstMistake {
    toml::error_info error;
};

// The library's options of the TOML version it reads, as its reading
// context holds them.
using SyntaxOptions = std::remove_cvref_t<
    decltype(std::declval<const toml::detail::context<toml::type_config>&>().toml_spec())>;

}  // namespace
}  // namespace zeb::text

// toml11 4.x reads on past a mistake and keeps every one it meets, each
// with its picture (2 MB of mistaken lines took 11 s and 750 MB); only the
// first is told, so its first report ends the reading. That report is the
// one its list would begin with: the list stays empty, so the parser's
// checks for a mistake added by a step never see one to take back.
template <>
class toml::detail::context<zeb::text::ReadConfig> {
public:
    explicit context(const zeb::text::SyntaxOptions& options) : toml_spec_(options) {}
    bool has_error() const noexcept { return false; }
    const std::vector<error_info>& errors() const noexcept { return none_; }
    semantic_version& toml_version() noexcept { return toml_spec_.version; }
    const semantic_version& toml_version() const noexcept { return toml_spec_.version; }
    zeb::text::SyntaxOptions& toml_spec() noexcept { return toml_spec_; }
    const zeb::text::SyntaxOptions& toml_spec() const noexcept { return toml_spec_; }
    [[noreturn]] void report_error(error_info e) { throw zeb::text::FirstMistake{std::move(e)}; }
    [[noreturn]] error_info pop_last_error() { throw std::logic_error("toml11 took back a mistake never kept"); }

private:
    zeb::text::SyntaxOptions toml_spec_;
    std::vector<error_info> none_;
};

#endif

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

#if ZEB_TOML11_4

using Value = toml::basic_value<ReadConfig>;

// A value knows its line (the empty text's root table says 0).
class LineTable {
public:
    explicit LineTable(std::string_view) {}
    unsigned line_of(const Value& v) const {
        return static_cast<unsigned>(std::max<std::size_t>(1, v.location().first_line_number()));
    }
};

bool spelled_in_hex(const Value& v) { return v.as_integer_fmt().fmt == toml::integer_format::hex; }

const std::string& string_of(const Value& v) { return v.as_string(); }

// The mistake as the library tells it ("[error] toml::ROUTINE: what", then
// its picture), at the place it names first.
TomlMistake mistake_of(const toml::error_info& error) {
    TomlMistake mistake{toml::format_error(error)};
    if (!error.locations().empty() && error.locations().front().first.is_ok()) {
        mistake.line = error.locations().front().first.first_line_number();
        mistake.column = error.locations().front().first.first_column_number();
    }
    return mistake;
}

Value parsed(std::string_view text, const std::string& file_name) {
    try {
        auto result = toml::try_parse<ReadConfig>(std::vector<unsigned char>(text.begin(), text.end()), file_name);
        if (result.is_ok()) return std::move(result.unwrap());
        throw mistake_of(result.unwrap_err().front());
    } catch (const FirstMistake& m) {
        throw mistake_of(m.error);
    }
}

#else

using Value = toml::value;

// The library names a value's line by counting the line feeds before it
// each time it is asked; a table of them answers at once.
class LineTable {
public:
    explicit LineTable(std::string_view text) {
        for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
            feeds_.push_back(i);
    }

    unsigned line_of(const Value& v) const {
        const auto* region = dynamic_cast<const toml::detail::region*>(toml::detail::get_region(v));
        if (!region) return static_cast<unsigned>(v.location().line());
        const auto offset = static_cast<std::size_t>(region->first() - region->begin());
        return static_cast<unsigned>(1 + (std::lower_bound(feeds_.begin(), feeds_.end(), offset) - feeds_.begin()));
    }

private:
    std::vector<std::size_t> feeds_;
};

// An integer written 0x..., as the value's text in the source shows.
bool spelled_in_hex(const Value& v) {
    const toml::detail::region_base* region = toml::detail::get_region(v);
    if (!region) return false;
    const std::string text = region->str();
    const std::size_t k = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    return text.size() > k + 1 && text[k] == '0' && (text[k + 1] == 'x' || text[k + 1] == 'X');
}

const std::string& string_of(const Value& v) { return v.as_string().str; }

Value parsed(std::string_view text, const std::string& file_name) {
    try {
        std::istringstream in{std::string(text)};
        return toml::parse(in, file_name);
    } catch (const toml::exception& e) {
        throw TomlMistake{e.what(), e.location().line(), e.location().column()};
    }
}

#endif

TextValue converted(const Value& v, const LineTable& lines) {
    using Kind = TextValue::Kind;
    const unsigned line = lines.line_of(v);
    switch (v.type()) {
        case toml::value_t::integer: return TextValue::of_integer(v.as_integer(), line, spelled_in_hex(v));
        case toml::value_t::floating: return TextValue::of_floating(v.as_floating(), line);
        case toml::value_t::string: return TextValue::of_string(string_of(v), line);
        case toml::value_t::boolean: return TextValue(Kind::boolean, line);
        case toml::value_t::array: {
            TextValue a(Kind::array, line);
            for (const Value& item : v.as_array()) a.items().push_back(converted(item, lines));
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

bool toml_library_takes_headers_after_values() {
#if ZEB_TOML11_4
    return true;
#else
    return false;
#endif
}

TextValue read_toml_by_library(std::string_view text, const std::string& file_name) {
    return converted(parsed(text, file_name), LineTable(text));
}

TextValue read_toml(std::string_view text, const std::string& file_name) {
    if (std::optional<TextValue> plain = read_plain_toml(text)) return std::move(*plain);
    return read_toml_by_library(text, file_name);
}

}  // namespace zeb::text
