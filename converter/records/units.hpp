// The units in which package and BGL records hold their values, and every
// conversion between them and degrees, metres and feet. The converter, the
// package writer and every tool convert through these functions and
// nothing else.
//
// The converter's formulas keep their exact order of operations: a latitude
// key is never computed by a shortcut, since the approximations differ at
// band edges.
//
//   metre latitude    signed 32-bit, 40007000 / 360 units to the degree
//   beacon latitude   signed 24-bit angle (8388608 units to 180 degrees)
//                     times 0.838714: the beacons' 2-metre units
//   24-bit angle      signed 24-bit, 8388608 units to 180 degrees
//   longitude32       signed 32-bit, 2^32 units to 360 degrees
//   longitude24       signed 24-bit, 2^24 units to 360 degrees
//   heading           unsigned 16-bit, 65536 units to the full turn,
//                     clockwise from true north
//   latitude key      unsigned 16-bit, about 65536 / 360 keys to the degree
//                     of 24-bit angle: the BGL bands' key
//   feet, metres      the converter's feet to metres divides by 3.28 and
//                     truncates; listings and maps use 0.3048 m to the foot
//   NDB range         unsigned 8-bit, 2048 metres to the unit
//   NDB frequency     a BCD word of the kilohertz below 1000 and a byte
//                     whose high digit counts 1000 kHz, whose low 100 Hz
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace zeb {

// How a record stores a latitude or a longitude.
enum class Angle {
    metre_latitude,   // signed 32-bit, 111130.555... units per degree
    beacon_latitude,  // signed 24-bit angle, the beacons' latitude (2-metre units)
    longitude32,      // signed 32-bit pseudo-degrees, 2^32 units to 360 degrees
    longitude24,      // signed 24-bit pseudo-degrees, 2^24 units to 360 degrees
};

inline constexpr double kPi = 3.141592653589793;  // the double nearest to pi
inline constexpr double kMetresPerDegree = 111130.55555555556;  // 40007000 / 360
inline constexpr double kKeyScale = 182.0445;                   // about 65536 / 360
inline constexpr double kBeaconFactor = 0.838714;               // about 8388608 / 10001750
inline constexpr double kFeetPerMetre = 3.28;                   // the converter's
inline constexpr double kMetresPerFoot = 0.3048;                // the international foot
inline constexpr double kAngleUnitsPerHalfCircle = 8388608.0;
inline constexpr double kHalfCircle = 180.0;
inline constexpr double kFullCircle = 360.0;
inline constexpr double kLongitude32UnitsPerTurn = 4294967296.0;
inline constexpr double kLongitude24UnitsPerTurn = 16777216.0;
inline constexpr double kHeadingUnitsPerTurn = 65536.0;
inline constexpr double kNdbRangeUnitKm = 2.048;
// A degree of latitude in km, rounded, for the lengths that the tools show
// (a map's scale bar, a lint warning's distance).
inline constexpr double kShownKmPerDegree = 111.13;
// The sphere on which the tools tell how far apart two records lie.
inline constexpr double kEarthRadiusMetres = 6371000.0;
static_assert(kMetresPerDegree == 40007000.0 / 360.0);

// A 24-bit angle (sign-extended) in angle degrees: the quotient first.
inline double angle24_to_degrees(std::int32_t v) {
    return (static_cast<double>(v) / kAngleUnitsPerHalfCircle) * kHalfCircle;
}
// A beacon's 24-bit latitude in degrees of latitude.
inline double beacon_latitude(std::int32_t v) { return angle24_to_degrees(v) * kBeaconFactor; }
// A metre latitude in degrees.
inline double metre_latitude(std::int32_t v) { return static_cast<double>(v) / kMetresPerDegree; }
inline double longitude32_degrees(std::int32_t v) {
    return static_cast<double>(v) * kFullCircle / kLongitude32UnitsPerTurn;
}
inline double longitude24_degrees(std::int32_t v) {
    return static_cast<double>(v) * kFullCircle / kLongitude24UnitsPerTurn;
}

// Any of the four angles in degrees.
double angle_degrees(Angle angle, std::int32_t value);
// The value nearest to the degrees, wrapped to the field's width for the
// longitudes; nullopt when a latitude does not fit its field, for more than
// two turns of longitude and for what is not finite.
std::optional<std::int32_t> angle_from_degrees(Angle angle, double degrees);
// The smallest and largest value a field of the angle holds.
std::int64_t angle_min(Angle angle);
std::int64_t angle_max(Angle angle);

// Degrees as a 24-bit angle, as a beacon latitude and as a metre latitude,
// truncated toward zero (the fixtures' spelling of a place).
std::int32_t angle24_from_degrees(double degrees);
std::int32_t beacon_from_degrees(double latitude);
std::int32_t metres_from_degrees(double degrees);

// The 16-bit latitude key of a latitude in degrees: the low 16 bits of
// (lat * 182.0445) / 0.838714 truncated toward zero.
std::uint16_t latitude_key(double latitude);
// The key of a 24-bit latitude straight from its angle degrees.
std::uint16_t angle24_key(std::int32_t v);
// A latitude key in degrees of latitude, the key read as a signed 16-bit
// number so that southern keys come out negative.
inline double key_latitude(std::uint16_t key) {
    return static_cast<std::int16_t>(key) * kBeaconFactor / kKeyScale;
}

// The converter's feet to metres: divided by 3.28, truncated toward zero.
std::int16_t feet_to_metres(std::int16_t feet);
// Feet in metres of 0.3048, for what is shown rather than written.
inline double feet_in_metres(double feet) { return feet * kMetresPerFoot; }

// A heading in degrees, 0 to just under 360.
inline double heading_degrees(std::uint16_t units) {
    return static_cast<double>(units) * kFullCircle / kHeadingUnitsPerTurn;
}
// The heading units nearest to the degrees, wrapped to the full turn;
// nullopt for more than two turns and for what is not finite.
std::optional<std::uint16_t> heading_from_degrees(double degrees);

// An NDB's range in kilometres.
inline double ndb_range_km(std::uint8_t units) { return units * kNdbRangeUnitKm; }

// A VOR frequency in megahertz as the records' hundredths of a megahertz,
// rounded to the nearest (halves away from zero); nullopt when it does not
// fit 16 bits.
std::optional<std::int16_t> megahertz_in_hundredths(double megahertz);

// An NDB frequency as the record holds it: four BCD digits of kilohertz, and
// an extension byte whose high digit adds thousands of kilohertz and whose
// low digit counts hundreds of hertz.
struct NdbFrequencyWords {
    std::uint16_t bcd = 0;
    std::uint8_t extension = 0;
    bool operator==(const NdbFrequencyWords&) const = default;
};
// The frequency in kilohertz; nullopt when a digit is not decimal.
std::optional<double> ndb_frequency_khz(NdbFrequencyWords words);
// The words of a frequency in kilohertz, rounded to the nearest 100 Hz
// (halves away from zero): the kilohertz below 1000 in the word, the
// thousands and the hundreds of hertz in the extension. nullopt below 0 or
// from 10000 kHz on, and for what is not finite.
std::optional<NdbFrequencyWords> ndb_frequency_from_khz(double khz);

// The great-circle distance in metres between two places given in degrees,
// on the sphere of kEarthRadiusMetres; the longitudes may lie either side of
// 180 degrees.
double great_circle_metres(double lat1, double lon1, double lat2, double lon2);

// Two records of one kind and identifier at most this far apart are one
// record: zebpack's edits and zebdiff pair records by it.
inline constexpr double kSameRecordMetres = 5000;

}  // namespace zeb
