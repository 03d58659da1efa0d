// The package text cut into pieces that TOML reads one at a time, so that
// a large text never stands in memory as one parsed tree: the head (the
// single tables, [bounds], [counts] and the like, with everything that is
// not a record) and one piece per record, from its [[KIND]] header up to
// the next header of the top level, its sub-tables ([[airport.runway]])
// included. Where the text is not plain enough to be cut safely (a
// multi-line string, a quoted header, a sub-table away from its record, a
// record given other than as [[KIND]]), there is no split, and the text is
// read as one document.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/records/package_sections.hpp"

namespace zeb::text {

// The record kinds, as their tables are named, in the sections' order.
inline constexpr std::array<const char*, kSections.size()> kRecordKinds = [] {
    std::array<const char*, kSections.size()> keys{};
    for (std::size_t i = 0; i < kSections.size(); ++i) keys[i] = kSections[i].key;
    return keys;
}();

struct RecordPiece {
    std::string_view text;  // whole lines
    unsigned first_line;    // the line of its header, from 1
};

struct TextSplit {
    // The text with the records' lines left empty, so that its lines keep
    // their numbers.
    std::string head;
    // The records of each kind, in the order of kRecordKinds, in text order.
    std::array<std::vector<RecordPiece>, kRecordKinds.size()> records;
};

std::optional<TextSplit> split_text(std::string_view text);

}  // namespace zeb::text
