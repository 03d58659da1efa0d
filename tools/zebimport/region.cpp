#include "tools/zebimport/region.hpp"

#include "tools/zebimport/runway_geometry.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace zeb::import {

double normal_longitude(double longitude) {
    double l = std::fmod(longitude, 360.0);
    if (l > 180.0) l -= 360.0;
    if (l < -180.0) l += 360.0;
    return l;
}

double Region::east_of_west(double longitude) const {
    double d = std::fmod(longitude - west, 360.0);
    if (d < 0) d += 360.0;
    return d;
}

bool Region::contains(const Position& p) const {
    if (p.latitude < south || p.latitude > north) return false;
    if (near) {
        // A degree of latitude is at least 110.5 km: the box around the
        // circle first, the great circle only near it.
        if (std::fabs(p.latitude - near->centre.latitude) * 110500.0 > near->metres) return false;
        if (distance_metres(near->centre, p) > near->metres) return false;
    }
    if (west == -180 && east == 180) return true;
    const double width = crosses_meridian() ? east - west + 360.0 : east - west;
    return east_of_west(p.longitude) <= width;
}

RegionOrProblem parse_region(const std::string& text) {
    std::vector<double> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string word = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(word.c_str(), &end);
        if (word.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
            return {std::nullopt, "--bounds takes four numbers S,W,N,E in degrees, not '" + text + "'"};
        values.push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (values.size() != 4) return {std::nullopt, "--bounds takes four numbers S,W,N,E in degrees, not '" + text + "'"};
    Region r{values[0], values[1], values[2], values[3], std::nullopt};
    if (r.south < -90 || r.north > 90 || r.south > r.north)
        return {std::nullopt, "--bounds: the latitudes S and N lie within -90 to 90 and S is not north of N"};
    if (r.west < -180 || r.west > 180 || r.east < -180 || r.east > 180)
        return {std::nullopt, "--bounds: the longitudes W and E lie within -180 to 180"};
    return {r, {}};
}

}  // namespace zeb::import
