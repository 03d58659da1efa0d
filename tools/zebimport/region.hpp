// The region to import: a box of latitudes and longitudes in degrees. A
// west edge east of the east edge is a box across the 180° meridian
// (--bounds 50,170,60,-170 goes from 170°E over the meridian to 170°W).
#pragma once

#include <optional>
#include <string>

#include "tools/zebimport/imported.hpp"

namespace zeb::import {

// What lies within a distance of a place.
struct Circle {
    Position centre;
    double metres = 0;
    std::string named;  // what the centre is, for the text's opening comment
};

struct Region {
    double south = -90, west = -180, north = 90, east = 180;
    std::optional<Circle> near;  // with it, only what lies within the circle too

    bool crosses_meridian() const { return west > east; }
    bool contains(const Position& p) const;
    // How far east of the west edge a longitude lies, 0 to under 360: the
    // order of longitudes within the box, across the meridian too.
    double east_of_west(double longitude) const;
};

// "S,W,N,E" in degrees, or the reason it is not one.
struct RegionOrProblem {
    std::optional<Region> region;
    std::string problem;
};
RegionOrProblem parse_region(const std::string& text);

// A longitude brought into -180 to 180.
double normal_longitude(double longitude);

}  // namespace zeb::import
