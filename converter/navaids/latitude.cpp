#include "converter/navaids/latitude.hpp"

#include <cmath>

namespace zeb {

namespace {

// The low 16 bits of a value truncated toward zero. Every caller passes a
// finite value well inside the 64-bit range.
std::uint16_t low16_of_truncated(double t) {
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(t)));
}

}  // namespace

double angle24_to_degrees(std::int32_t v) { return (static_cast<double>(v) / kAngleUnitsPerHalfCircle) * kHalfCircle; }

double beacon_latitude(std::int32_t v) { return angle24_to_degrees(v) * kBeaconFactor; }

double metre_latitude(std::int32_t v) { return static_cast<double>(v) / kMetresPerDegree; }

std::uint16_t latitude_key(double latitude) { return low16_of_truncated((latitude * kKeyScale) / kBeaconFactor); }

std::uint16_t angle24_key(std::int32_t v) { return low16_of_truncated(angle24_to_degrees(v) * kKeyScale); }

std::int16_t feet_to_metres(std::int16_t feet) {
    return static_cast<std::int16_t>(static_cast<int>(static_cast<double>(feet) / kFeetPerMetre));
}

}  // namespace zeb
