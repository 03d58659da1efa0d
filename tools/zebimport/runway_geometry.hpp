// A runway's centre, length and true heading from its two ends, on a sphere
// of the Earth's mean radius (6371008.8 m): within a few metres and a tenth
// of a degree of the ellipsoid for any runway. This is not the rounder
// kEarthRadiusMetres by which the other tools tell records apart: the
// runways' lengths written into packages follow from this one.
#pragma once

#include "tools/zebimport/imported.hpp"

namespace zeb::import {

inline constexpr double kMeanEarthRadiusMetres = 6371008.8;

Position midpoint(const Position& a, const Position& b);
double distance_metres(const Position& a, const Position& b);
// The initial great-circle bearing from a towards b, 0 to under 360
// degrees clockwise from true north.
double bearing_degrees(const Position& a, const Position& b);

}  // namespace zeb::import
