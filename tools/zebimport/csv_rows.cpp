#include "tools/zebimport/csv_rows.hpp"

namespace zeb::import {

namespace {

// Adds the line's characters to the row; true while a quoted field stays
// open at the line's end.
bool add_line(std::string_view line, std::vector<std::string>& fields, bool in_quotes) {
    std::size_t i = 0;
    if (fields.empty()) fields.emplace_back();
    while (i < line.size()) {
        const char c = line[i];
        if (in_quotes) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    fields.back() += '"';
                    ++i;
                } else {
                    in_quotes = false;
                }
            } else {
                fields.back() += c;
            }
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '"') {
            in_quotes = true;
        } else {
            fields.back() += c;
        }
        ++i;
    }
    return in_quotes;
}

}  // namespace

void split_csv_line(std::string_view line, std::vector<std::string>& fields, bool& open_quote) {
    fields.clear();
    open_quote = add_line(line, fields, false);
}

bool next_csv_row(SourceLines& source, std::vector<std::string>& fields, bool& open_quote,
                  std::uint64_t* first_line) {
    const std::optional<std::string_view> first = source.next();
    if (!first) return false;
    if (first_line) *first_line = source.line_number();
    split_csv_line(*first, fields, open_quote);
    // A quoted field open at the line's end goes on on the next line; a
    // line too long for one piece goes on in the next piece.
    while (open_quote || source.line_goes_on()) {
        const bool new_line = !source.line_goes_on();
        const std::optional<std::string_view> more = source.next();
        if (!more) break;
        if (new_line) fields.back() += '\n';
        open_quote = add_line(*more, fields, open_quote);
    }
    return true;
}

}  // namespace zeb::import
