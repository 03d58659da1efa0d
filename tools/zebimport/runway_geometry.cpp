#include "tools/zebimport/runway_geometry.hpp"

#include <algorithm>
#include <cmath>
#include "converter/records/units.hpp"

#include "tools/zebimport/region.hpp"

namespace zeb::import {

namespace {

constexpr double kRadians = kPi / 180.0;

}  // namespace

Position midpoint(const Position& a, const Position& b) {
    // Runways are short: the mean of the ends, the longitudes taken across
    // the meridian where the runway crosses it.
    const double east = normal_longitude(b.longitude - a.longitude);
    return {(a.latitude + b.latitude) / 2, normal_longitude(a.longitude + east / 2)};
}

double distance_metres(const Position& a, const Position& b) {
    const double f1 = a.latitude * kRadians, f2 = b.latitude * kRadians;
    const double df = f2 - f1, dl = normal_longitude(b.longitude - a.longitude) * kRadians;
    const double h = std::sin(df / 2) * std::sin(df / 2) + std::cos(f1) * std::cos(f2) * std::sin(dl / 2) * std::sin(dl / 2);
    return 2 * kMeanEarthRadiusMetres * std::asin(std::sqrt(std::min(1.0, h)));
}

double bearing_degrees(const Position& a, const Position& b) {
    const double f1 = a.latitude * kRadians, f2 = b.latitude * kRadians;
    const double dl = normal_longitude(b.longitude - a.longitude) * kRadians;
    const double y = std::sin(dl) * std::cos(f2);
    const double x = std::cos(f1) * std::sin(f2) - std::sin(f1) * std::cos(f2) * std::cos(dl);
    double degrees = std::atan2(y, x) / kRadians;
    if (degrees < 0) degrees += 360.0;
    if (degrees >= 360.0) degrees -= 360.0;
    return degrees;
}

}  // namespace zeb::import
