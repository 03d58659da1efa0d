// What the sources say about one airport, runway or beacon, in the sources'
// own units (degrees, feet, megahertz, kilohertz, nautical miles), before
// it becomes a package record (package_mapping.hpp). Every reader fills
// these, whatever its format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zeb::import {

struct Position {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
};

// A runway by its two ends, or by its centre where a source gives no ends.
struct ImportedRunway {
    std::optional<Position> end1, end2;        // the thresholds, when given
    std::optional<double> length_ft;           // when the source gives it
    std::optional<double> heading_true;        // degrees, from end 1 towards end 2, when given
    std::optional<double> heading_from_name;   // degrees from the designator ("09" is 90)
    double width_ft = 0;
    double displaced1_ft = 0, displaced2_ft = 0;
    std::optional<double> elevation_ft;        // when the source gives the runway's own
};

struct ImportedAirport {
    std::string ident;
    std::string name;
    Position position;
    double elevation_ft = 0;
    std::vector<ImportedRunway> runways;
    // Whether its runways come from a list of their own (runways.csv)
    // rather than with the airport (apt.dat).
    bool runways_listed_apart = false;
    std::uint64_t line = 0;  // where its row begins in its source
    std::size_t source = 0;  // which source, in the order they were read
};

enum class BeaconKind { vor, ndb };

struct ImportedBeacon {
    BeaconKind kind = BeaconKind::vor;
    std::string ident;
    std::string name;
    Position position;
    double elevation_ft = 0;
    double frequency = 0;  // VOR: MHz; NDB: kHz
    std::optional<double> range_nm;
    std::uint64_t line = 0;  // where its row begins in its source
    std::size_t source = 0;  // which source, in the order they were read
};

}  // namespace zeb::import
