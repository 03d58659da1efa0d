// What a package holds, as a map: one feature per record (airports, their
// runways, VORs, NDBs, point records, scenery objects, geographic areas and
// ATIS entries), each with its place in degrees, its outline or range, a
// label, and whether the chosen sections of remove.lst leave it out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/program/exit_status.hpp"
#include "platform/program/tool_error.hpp"

namespace zeb {
struct ExclusionLists;
}

namespace zeb::map {

enum class Kind { airport, runway, vor, ndb, point, object, geo_area, atis };
const char* kind_name(Kind kind);

struct LatLon {
    double lat = 0, lon = 0;
};

struct Feature {
    Kind kind = Kind::airport;
    std::string record;  // "airport 2", "airport 2, runway 1"
    std::string label;   // what the map writes beside it
    std::string detail;  // a line of what the record says, for the GeoJSON and the SVG's tooltip
    std::string ident;      // the record's identifier, trailing spaces dropped; empty where it has none
    std::string name;       // a beacon's name
    std::string frequency;  // a beacon's frequency in its unit: "116.80 MHz", "362.0 kHz"
    std::optional<double> heading_degrees;  // a runway's heading, degrees true
    std::optional<int> length_ft, width_ft, elevation_ft;  // a runway's
    bool excluded = false;
    std::string excluded_by;      // the section of remove.lst that leaves it out, where name_excluding_sections told
    bool located = true;          // false for a geographic area, which has no place
    LatLon at;                    // the record's own position
    std::vector<LatLon> outline;  // a closed ring, for a runway or an object box
    double range_km = 0;          // a beacon's range, drawn as a circle
    std::vector<std::string> entries;  // a geographic area's entries
};

struct PackageMap {
    std::string name;  // the package's base name
    std::optional<std::pair<LatLon, LatLon>> bounds;  // south-west and north-east, when the package gives them
    std::optional<std::pair<LatLon, LatLon>> view;    // the part of the map to draw, south-west and north-east
    std::vector<Feature> features;
};

// A package that the converter refuses: words() are the converter's own,
// and the line names the package's file ("P.zeb: damaged package: WORDS").
// It ends zebmap's run with status 1.
class RefusedPackage : public tools::ToolError {
public:
    RefusedPackage(const std::string& path, const std::string& words)
        : ToolError(tools::kToolInputRefused, path + ": damaged package: " + words), words_(words) {}
    const std::string& words() const { return words_; }

private:
    std::string words_;
};

// The lists of remove.lst at list_path for zebmap's command line, read as
// the converter reads them (load_exclusion_lists). A list longer than the
// converter reads ends zebmap's run with status 2, in the converter's words.
ExclusionLists exclusion_lists(const std::string& list_path, const std::vector<std::string>& arguments);

// Every record of the package in package order; the lists say what the
// converter would leave out. The map is named for the package's file (path
// without its folder and from its first "." on, as zeb2bgl names its
// outputs). A package that ends inside a record or a count, or an ATIS
// entry shorter than its text may start, is a RefusedPackage.
PackageMap map_package(std::span<const std::uint8_t> bytes, const ExclusionLists& exclusions, const std::string& path);

// Names in each record left out the first of the sections (in the order
// given) whose own lists leave it out, reading the list file once for each.
// The map is the package's whole, before any crop.
void name_excluding_sections(PackageMap& map, std::span<const std::uint8_t> bytes, const std::string& list_path,
                             const std::string& package_argument, const std::vector<std::string>& sections);

// Keeps the records whose place lies within the box (south-west, north-east)
// and the geographic areas, which have none, and makes the box the map's
// view.
void crop(PackageMap& map, LatLon south_west, LatLon north_east);

// A box (south-west, north-east) whose west edge lies east of its east edge
// runs across the 180th meridian, as the package's bounds and --bounds may.
inline bool crosses_meridian(const std::pair<LatLon, LatLon>& box) { return box.first.lon > box.second.lon; }
// Whether a place lies within such a box, edges included.
bool within(const std::pair<LatLon, LatLon>& box, LatLon p);

// The nominal range drawn around a VOR, whose record holds none: the service
// volume of a terminal VOR, 40 nautical miles.
inline constexpr double kVorNominalRangeKm = 74.08;

}  // namespace zeb::map
