// The package's latitude encodings and their conversions. Every translator
// uses exactly these formulas in exactly this order of operations; a key is
// never computed by a shortcut, since the approximations differ at band
// edges.
#pragma once

#include <cstdint>

namespace zeb {

inline constexpr double kMetresPerDegree = 111130.55555555556;  // 40007000 / 360
inline constexpr double kKeyScale = 182.0445;                   // about 65536 / 360
inline constexpr double kBeaconFactor = 0.838714;               // about 8388608 / 10001750
inline constexpr double kFeetPerMetre = 3.28;
inline constexpr double kAngleUnitsPerHalfCircle = 8388608.0;
inline constexpr double kHalfCircle = 180.0;

// A 24-bit angle (sign-extended) in angle degrees: the quotient first.
double angle24_to_degrees(std::int32_t v);
// A beacon's 24-bit latitude in degrees of latitude.
double beacon_latitude(std::int32_t v);
// A metre latitude in degrees.
double metre_latitude(std::int32_t v);
// The 16-bit latitude key of a latitude in degrees: the low 16 bits of
// (lat * 182.0445) / 0.838714 truncated toward zero.
std::uint16_t latitude_key(double latitude);
// The key of a 24-bit latitude straight from its angle degrees.
std::uint16_t angle24_key(std::int32_t v);
std::int16_t feet_to_metres(std::int16_t feet);

}  // namespace zeb
