// The package of what a run kept: each airport, runway and beacon as its
// package record, in the order the converter bands them best (airports and
// NDBs from south to north, VORs by frequency), with the bounds and the
// VOR frequencies of what was written.
#pragma once

#include <string>
#include <vector>

#include "platform/program/exit_status.hpp"
#include "platform/program/tool_error.hpp"
#include "tools/package_writer/package_writer.hpp"
#include "tools/zebimport/import_run.hpp"

namespace zeb::import {

// Defaults for what the sources do not give.
inline constexpr std::uint8_t kAirportRange = 40;     // km: the airport record's range byte
inline constexpr double kNdbRangeNauticalMiles = 25;  // an NDB from a source without ranges
inline constexpr std::size_t kIdentWidth = 5;         // compared with remove.lst's five characters
inline constexpr std::size_t kNameWidth = 24;         // a VOR's or NDB's name

// More records of a kind than one package holds: nothing is written, and
// zebimport's run ends with status 3.
class TooManyRecords : public tools::ToolError {
public:
    explicit TooManyRecords(const std::string& what)
        : ToolError(tools::kToolBeyondPackage, what + "; nothing written") {}
};

// What the mapping changed, for the closing line.
struct MappingCounts {
    std::uint64_t idents_cut = 0;       // identifiers of more than five characters, cut to five
    std::uint64_t names_cut = 0;        // names of more than 24 characters, cut to 24
    std::uint64_t names_changed = 0;    // names with characters outside printable ASCII
    std::uint64_t idents_changed = 0;   // identifiers with characters outside printable ASCII
    std::uint64_t negative_displaced = 0;  // displaced thresholds below 0, written as 0
    std::uint64_t vors_off_band = 0;    // VORs outside 108.00 to 117.95 MHz, left out
    std::uint64_t ndbs_off_band = 0;    // NDBs outside 0 to 9999.9 kHz, left out
};

struct MappedPackage {
    pkg::Package package;
    std::vector<std::string> airport_names;  // as the sources give them, in the package's airport order
    MappingCounts counts;
};

// Throws TooManyRecords.
MappedPackage map_package(ImportRun& run);

// Printable ASCII of the source's text: each character outside it (a UTF-8
// sequence counted as one) becomes "?". Sets `changed` when one did.
std::string printable_ascii(const std::string& text, bool& changed);

}  // namespace zeb::import
