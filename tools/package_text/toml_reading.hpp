// The package text read as TOML. The plain form that zebdump writes (bare
// keys, [NAME], [[NAME]] and [[NAME.SUB]] headers, decimal and hex integers,
// plain decimal floats, basic strings with \" and \\ only, arrays of these,
// comments) is read by a reader of its own, many times faster than the TOML
// library; everything else, and every mistake, goes to the library, which
// alone decides what a text means and how a mistake is told.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tools/package_text/text_value.hpp"

namespace zeb::text {

// The library's refusal of a text, in its own words and place.
struct TomlMistake {
    std::string message;
    std::size_t line = 0;
    std::size_t column = 0;
};

// The text's root table, or nothing where the text leaves the plain form
// (including every text that is not TOML): then only the library may judge.
std::optional<TextValue> read_plain_toml(std::string_view text);

// Whether the TOML library takes a table header after a value on the same
// line ("a = 1 [t]"), which TOML forbids, as a header: toml11 4.x does
// (3.x refuses it in its own words), so the text is checked for it first.
bool toml_library_takes_headers_after_values();

// By the TOML library alone. Throws TomlMistake.
TextValue read_toml_by_library(std::string_view text, const std::string& file_name);

// By the plain reader where it can, else by the library. Throws TomlMistake.
TextValue read_toml(std::string_view text, const std::string& file_name);

}  // namespace zeb::text
