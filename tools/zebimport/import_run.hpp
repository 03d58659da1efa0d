// One run of zebimport: what it keeps, what it left out and why. The
// readers hand it every airport and beacon they read; it keeps those of the
// region and of the kinds asked for, and counts the rest.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tools/zebimport/imported.hpp"
#include "tools/zebimport/region.hpp"
#include "tools/zebimport/source_lines.hpp"

namespace zeb::import {

struct ImportOptions {
    std::optional<Region> region;  // none: the whole world
    bool airports = true, vors = true, ndbs = true;
    std::set<std::string> idents;  // with some, only the airports and beacons of these identifiers
};

// Why something read was not kept, each counted for the closing line.
enum class Skip {
    unreadable_line,     // reported as FILE:LINE
    unknown_row,         // a row code or navaid type the format does not define
    closed_airport,
    non_land_airport,    // seaplane bases, heliports, balloon ports
    closed_runway,
    non_land_runway,     // water runways, helipads
    airport_without_position,
    duplicate,           // an airport of an identifier kept before, or the same beacon within 5 km
};

// Two beacons of one kind, identifier and frequency this close are one
// station, given twice.
inline constexpr double kDuplicateMetres = 5000;

// One source as the package text's opening comment names it.
struct SourceNote {
    std::string path;
    std::string format;        // "apt.dat 1000", "OurAirports navaids.csv", ...
    std::string version_line;  // the X-Plane files' version line
};

class ImportRun {
public:
    // With no warning stream, nothing is said.
    ImportRun(ImportOptions options, std::FILE* warnings) : options_(std::move(options)), warnings_(warnings) {}

    const ImportOptions& options() const { return options_; }
    bool wants_airports() const { return options_.airports; }
    bool wants_beacons() const { return options_.vors || options_.ndbs; }

    bool wants(BeaconKind kind) const { return kind == BeaconKind::vor ? options_.vors : options_.ndbs; }

    // Whether a record of this identifier and place is one asked for.
    bool selected(const std::string& ident, const Position& p) const {
        if (!options_.idents.empty() && !options_.idents.count(ident)) return false;
        return !options_.region || options_.region->contains(p);
    }

    // Keeps the airport when it lies in the region and no airport kept
    // before has its identifier. Returns its index among the kept airports.
    // A duplicate left out is said at its FILE:LINE.
    std::optional<std::size_t> add_airport(ImportedAirport airport);
    // Keeps the beacon unless one of its kind, identifier and frequency
    // (to the kilohertz) kept before lies within kDuplicateMetres.
    void add_beacon(ImportedBeacon beacon);
    // The kept airport of that identifier whose runways are listed apart.
    ImportedAirport* kept_airport(const std::string& ident);

    // "FILE:LINE: what" on the warning stream, counted; the line is the
    // source's last line read unless given.
    void unreadable(const SourceLines& source, const std::string& what);
    void unreadable(const SourceLines& source, std::uint64_t line, const std::string& what);
    // "FILE:LINE: what" of a record of a source read, counted under `why`.
    void left_out(std::size_t source, std::uint64_t line, Skip why, const std::string& what);
    void skip(Skip why, std::uint64_t count = 1) { skipped_[why] += count; }
    std::uint64_t skipped(Skip why) const;

    // The source read next, and the end of its reading: of its unreadable
    // lines the first kUnreadableShown are said, then how many more.
    void add_source(SourceNote note) {
        sources_.push_back(std::move(note));
        unreadable_in_source_ = 0;
    }
    void finish_source();
    static constexpr std::uint64_t kUnreadableShown = 20;
    const std::vector<SourceNote>& sources() const { return sources_; }

    std::vector<ImportedAirport>& airports() { return airports_; }
    std::vector<ImportedBeacon>& beacons() { return beacons_; }

private:
    ImportOptions options_;
    std::FILE* warnings_;
    std::vector<ImportedAirport> airports_;
    std::vector<ImportedBeacon> beacons_;
    std::map<std::string, std::size_t> kept_index_;
    // The kept beacons by kind, identifier and kilohertz: their indices.
    std::map<std::tuple<int, std::string, long long>, std::vector<std::size_t>> beacon_keys_;
    std::map<Skip, std::uint64_t> skipped_;
    std::uint64_t unreadable_in_source_ = 0;
    std::vector<SourceNote> sources_;
};

}  // namespace zeb::import
