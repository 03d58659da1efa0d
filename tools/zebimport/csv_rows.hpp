// The rows of a CSV file (RFC 4180: fields separated by commas, a field in
// double quotes may hold commas, line ends and doubled quotes).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/zebimport/source_lines.hpp"

namespace zeb::import {

// Splits one row that starts on `line`, taking further lines from the
// source while a quoted field is open. False at the end of the file. A
// quote left open at the end of the file ends the field there; `open_quote`
// then says so. `first_line` is the line the row begins on.
bool next_csv_row(SourceLines& source, std::vector<std::string>& fields, bool& open_quote,
                  std::uint64_t* first_line = nullptr);

// The same for a row that stands on one line already read.
void split_csv_line(std::string_view line, std::vector<std::string>& fields, bool& open_quote);

}  // namespace zeb::import
