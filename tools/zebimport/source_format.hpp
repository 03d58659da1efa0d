// Which of the formats zebimport reads a file holds, told by its first
// lines: the X-Plane files by their version line (and,
// for version 1100, which both share, by their first row), the OurAirports
// files by their columns.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/zebimport/source_lines.hpp"

namespace zeb::import {

enum class Format { apt_dat, nav_dat, ourairports_airports, ourairports_runways, ourairports_navaids };

// A file that is not one of the formats, or a version that is not read.
class UnknownFormat : public SourceError {
public:
    using SourceError::SourceError;
};

struct OpenedSource {
    std::unique_ptr<SourceLines> lines;
    Format format = Format::apt_dat;
    int version = 0;           // the X-Plane files' version
    std::string version_line;  // the X-Plane files' version line
    std::vector<std::string> columns;  // the CSV files' header
    // The first row of an X-Plane file, read to tell the format, with its
    // line number: the reader takes it first.
    std::optional<std::string> first_row;
    std::uint64_t first_row_line = 0;
};

// Opens the file and reads its first lines; throws SourceError when it
// cannot be read, UnknownFormat when it holds no format zebimport reads.
OpenedSource open_source(const std::string& path);

// "apt.dat 1000", "OurAirports runways.csv", ...
std::string format_name(const OpenedSource& source);

}  // namespace zeb::import
