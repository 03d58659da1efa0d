// Between the package text and the TOML library. Before the library reads
// the text, it is checked for what the library cannot take: bytes that are not UTF-8 (its literal
// strings read past their end), arrays and inline tables nested deeper than
// kMaxNesting (its recursion overflows the stack), dotted keys of more
// than kMaxKeyParts parts (it takes time quadratic in them, or overflows
// the stack), more than kMaxValuesOnALine values of arrays and inline
// tables on one line (toml11 3.x takes time quadratic in them when it
// tells a mistake there: 190 s for 300 000), and, where the library takes
// one, a table header after a value on the same line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zeb::text {

inline constexpr std::size_t kMaxNesting = 64;
inline constexpr std::size_t kMaxKeyParts = 32;
inline constexpr std::size_t kMaxValuesOnALine = 4096;

// Throws TextError "FILE:LINE:COLUMN: what is wrong" at the first such place.
void check_text_before_parsing(std::string_view text, const std::string& file_name);

// The library's diagnosis of a mistake, kept whole: its first line as
// "FILE:LINE:COLUMN: RECORD, field NAME: what is wrong" (the record and field
// where the place tells them), then its picture of the place or places.
std::string toml_diagnostic(std::string_view library_message, std::size_t line, std::size_t column,
                            std::string_view text, const std::string& file_name);

// Text as it may stand in a comment of the package text: printable ASCII
// and UTF-8 characters as they are, every other byte (a line feed, a
// control character, a byte that is not UTF-8) as \xNN, so that a file name
// can neither end the comment nor make the text other than UTF-8.
std::string comment_text(std::string_view text);

// The record that a line of the text lies in, named as the text reader
// names it ("airport 2", "airport 2, runway 1", "[bounds]"), and the field
// that the line sets; either empty when there is none.
struct TextPlace {
    std::string record;
    std::string field;
};
TextPlace place_of_line(std::string_view text, std::size_t line);

}  // namespace zeb::text
