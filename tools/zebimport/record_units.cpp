#include "tools/zebimport/record_units.hpp"

#include <algorithm>
#include <cmath>

#include "converter/records/units.hpp"

namespace zeb::import {

namespace {

std::int32_t angle_of(Angle angle, double degrees) {
    // Latitudes within +-90 degrees and longitudes within +-180 always fit.
    return zeb::angle_from_degrees(angle, degrees).value_or(0);
}

// What is not a number counts as 0.
template <typename T>
T clamped_round(double v, double lo, double hi) {
    return static_cast<T>(std::clamp(std::isnan(v) ? 0.0 : std::round(v), lo, hi));
}

}  // namespace

std::int32_t metre_latitude_of(double degrees) { return angle_of(Angle::metre_latitude, degrees); }
std::int32_t longitude32_of(double degrees) { return angle_of(Angle::longitude32, degrees); }
std::int32_t beacon_latitude_of(double degrees) { return angle_of(Angle::beacon_latitude, degrees); }
std::int32_t longitude24_of(double degrees) { return angle_of(Angle::longitude24, degrees); }

std::uint16_t heading_units_of(double degrees) {
    // Headings from the sources lie within a turn or two of north.
    return zeb::heading_from_degrees(std::fmod(degrees, kFullCircle)).value_or(0);
}

std::int16_t feet_of(double feet) { return clamped_round<std::int16_t>(feet, -32768, 32767); }

std::int16_t metres_of_feet(double feet) {
    return clamped_round<std::int16_t>(zeb::feet_in_metres(feet), -32768, 32767);
}

std::int32_t hundredths_of_megahertz(double megahertz) {
    return clamped_round<std::int32_t>(megahertz * 100.0, -1e9, 1e9);
}

std::optional<NdbFrequencyWords> ndb_frequency_of(double kilohertz) { return zeb::ndb_frequency_from_khz(kilohertz); }

std::uint8_t ndb_range_of(double nautical_miles) {
    return clamped_round<std::uint8_t>(nautical_miles * kMetresPerNauticalMile / (kNdbRangeUnitKm * 1000), 1, 255);
}

}  // namespace zeb::import
