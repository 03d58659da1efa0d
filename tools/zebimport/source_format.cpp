#include "tools/zebimport/source_format.hpp"

#include <algorithm>

#include "tools/zebimport/csv_rows.hpp"
#include "tools/zebimport/words.hpp"

namespace zeb::import {

namespace {

const char* const kKnown =
    "it is none of apt.dat (versions 1000, 1100), nav.dat (810, 1100) and OurAirports' airports.csv, "
    "runways.csv and navaids.csv";

bool has(const std::vector<std::string>& columns, const char* name) {
    return std::find(columns.begin(), columns.end(), name) != columns.end();
}

std::optional<std::string_view> next_nonblank(SourceLines& lines) {
    for (;;) {
        std::optional<std::string_view> line = lines.next();
        if (!line) return std::nullopt;
        if (!Words(*line).rest().empty()) return line;
    }
}

// The version line "1000 Version - ...": the first non-blank line after the
// origin line ("I" or "A"), or the first line of a file that lost it.
bool is_version_line(std::string_view line) {
    Words words(line);
    return integer(words.next()) && words.next() == "Version";
}

void open_xplane(OpenedSource& s, std::optional<std::string_view> version) {
    const std::string& path = s.lines->path();
    if (!version) version = next_nonblank(*s.lines);
    Words words(version ? *version : std::string_view());
    const std::optional<long> number = integer(words.next());
    if (!number) throw UnknownFormat(path + ": unknown format: no version line after the first line; " + kKnown);
    s.version = static_cast<int>(*number);
    s.version_line = std::string(Words(*version).rest());

    // Version 1100 is a version of both files: the first row tells them
    // apart (an airport's 1, 16 or 17; a navaid's 2 to 16).
    if (const std::optional<std::string_view> row = next_nonblank(*s.lines)) {
        s.first_row = std::string(*row);
        s.first_row_line = s.lines->line_number();
    }
    std::optional<long> code;
    if (s.first_row) code = integer(Words(*s.first_row).next());
    bool apt = s.version == 1000 || s.version == 850 || s.version == 715;
    bool nav = s.version == 810 || s.version == 740;
    if (code && (*code == 1 || *code == 16 || *code == 17)) apt = true, nav = false;
    else if (code && *code >= 2 && *code <= 16) nav = true, apt = false;
    else if (s.version_line.find("Apt") != std::string::npos) apt = true;
    else if (s.version_line.find("Nav") != std::string::npos) nav = true;
    if (apt) {
        s.format = Format::apt_dat;
        if (s.version != 1000 && s.version != 1100)
            throw UnknownFormat(path + ": apt.dat version " + std::to_string(s.version) +
                                " is not read (versions 1000 and 1100 are)");
    } else if (nav) {
        s.format = Format::nav_dat;
        if (s.version != 810 && s.version != 1100)
            throw UnknownFormat(path + ": nav.dat version " + std::to_string(s.version) +
                                " is not read (versions 810 and 1100 are)");
    } else {
        throw UnknownFormat(path + ": unknown format: version " + std::to_string(s.version) +
                            " of a file whose rows are neither airports nor navaids; " + kKnown);
    }
}

}  // namespace

OpenedSource open_source(const std::string& path) {
    OpenedSource s;
    s.lines = std::make_unique<SourceLines>(path);
    const std::optional<std::string_view> first = next_nonblank(*s.lines);
    if (!first) throw UnknownFormat(path + ": unknown format: the file is empty; " + std::string(kKnown));
    const std::string_view head = Words(*first).rest();
    if (head == "I" || head == "A") {
        open_xplane(s, std::nullopt);
        return s;
    }
    if (is_version_line(head)) {
        open_xplane(s, head);
        return s;
    }
    bool open_quote = false;
    split_csv_line(*first, s.columns, open_quote);
    const auto& c = s.columns;
    if (!open_quote && has(c, "frequency_khz") && has(c, "ident") && has(c, "type") && has(c, "latitude_deg") &&
        has(c, "longitude_deg")) {
        s.format = Format::ourairports_navaids;
    } else if (!open_quote && has(c, "airport_ident") && has(c, "le_ident") && has(c, "he_ident")) {
        s.format = Format::ourairports_runways;
    } else if (!open_quote && has(c, "ident") && has(c, "type") && has(c, "name") && has(c, "latitude_deg") &&
               has(c, "longitude_deg")) {
        s.format = Format::ourairports_airports;
    } else {
        throw UnknownFormat(path + ": unknown format: " + kKnown);
    }
    return s;
}

std::string format_name(const OpenedSource& s) {
    switch (s.format) {
        case Format::apt_dat: return "apt.dat " + std::to_string(s.version);
        case Format::nav_dat: return "nav.dat " + std::to_string(s.version);
        case Format::ourairports_airports: return "OurAirports airports.csv";
        case Format::ourairports_runways: return "OurAirports runways.csv";
        case Format::ourairports_navaids: return "OurAirports navaids.csv";
    }
    return {};
}

}  // namespace zeb::import
