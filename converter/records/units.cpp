#include "converter/records/units.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zeb {

namespace {

// The low 16 bits of a value truncated toward zero. Every caller passes a
// finite value well inside the 64-bit range.
std::uint16_t low16_of_truncated(double t) {
    // The signed step comes first because converting a negative double straight to an unsigned
    // type is undefined: -1.5 becomes -1, then 0xFFFF.
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(t)));
}

// Beyond two turns a value is taken for a mistake rather than wrapped.
constexpr double kMostTurnsInDegrees = 2 * kFullCircle;

}  // namespace

double angle_degrees(Angle angle, std::int32_t value) {
    switch (angle) {
        case Angle::metre_latitude:
            return metre_latitude(value);
        case Angle::beacon_latitude:
            return beacon_latitude(value);
        case Angle::longitude32:
            return longitude32_degrees(value);
        case Angle::longitude24:
            return longitude24_degrees(value);
    }
    return 0;
}

std::int64_t angle_min(Angle angle) {
    return angle == Angle::metre_latitude || angle == Angle::longitude32 ? INT32_MIN : -8388608;
}

std::int64_t angle_max(Angle angle) {
    return angle == Angle::metre_latitude || angle == Angle::longitude32 ? INT32_MAX : 8388607;
}

// Longitudes wrap and return inside the switch; latitudes leave it for the range check, since a
// latitude cannot wrap.
std::optional<std::int32_t> angle_from_degrees(Angle angle, double degrees) {
    if (!std::isfinite(degrees)) return std::nullopt;
    double units = 0;
    switch (angle) {
        case Angle::metre_latitude:
            units = degrees * kMetresPerDegree;
            break;
        case Angle::beacon_latitude:
            units = degrees / kBeaconFactor / kHalfCircle * kAngleUnitsPerHalfCircle;
            break;
        case Angle::longitude32:
            if (std::fabs(degrees) > kMostTurnsInDegrees) return std::nullopt;
            // Both 180 and -180 degrees end as 0x80000000, which is INT32_MIN.
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(
                static_cast<std::int64_t>(std::llround(degrees / kFullCircle * kLongitude32UnitsPerTurn)) &
                0xFFFFFFFF));
        case Angle::longitude24: {
            if (std::fabs(degrees) > kMostTurnsInDegrees) return std::nullopt;
            // Masking leaves 0 to 0xFFFFFF, so the upper half must be moved down to restore the
            // sign: -90 degrees gives 0xC00000, then -4194304.
            std::int64_t v = std::llround(degrees / kFullCircle * kLongitude24UnitsPerTurn) & 0xFFFFFF;
            if (v >= 0x800000) v -= 0x1000000;
            return static_cast<std::int32_t>(v);
        }
    }
    // Compared while still a double, because casting a value that int32 cannot hold is undefined.
    const double rounded = std::round(units);
    if (rounded < static_cast<double>(angle_min(angle)) || rounded > static_cast<double>(angle_max(angle)))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

// Nothing wraps here: 270 degrees gives 12582912, beyond the 24-bit range.
std::int32_t angle24_from_degrees(double degrees) {
    return static_cast<std::int32_t>(std::trunc(degrees / kHalfCircle * kAngleUnitsPerHalfCircle));
}

std::int32_t beacon_from_degrees(double latitude) { return angle24_from_degrees(latitude / kBeaconFactor); }

std::int32_t metres_from_degrees(double degrees) {
    return static_cast<std::int32_t>(std::trunc(degrees * kMetresPerDegree));
}

// 45 degrees gives 9767 and -45 gives 55769, which key_latitude reads back as -9767.
std::uint16_t latitude_key(double latitude) { return low16_of_truncated((latitude * kKeyScale) / kBeaconFactor); }

// No beacon factor appears, as latitude_key divides it out again.
std::uint16_t angle24_key(std::int32_t v) { return low16_of_truncated(angle24_to_degrees(v) * kKeyScale); }

std::int16_t feet_to_metres(std::int16_t feet) {
    return static_cast<std::int16_t>(static_cast<int>(static_cast<double>(feet) / kFeetPerMetre));
}

// The mask also catches rounding up to a full turn: 65536 becomes 0, and -90 degrees becomes
// 49152.
std::optional<std::uint16_t> heading_from_degrees(double degrees) {
    if (!std::isfinite(degrees) || std::fabs(degrees) > kMostTurnsInDegrees) return std::nullopt;
    return static_cast<std::uint16_t>(std::llround(degrees / kFullCircle * kHeadingUnitsPerTurn) & 0xFFFF);
}

std::optional<std::int16_t> megahertz_in_hundredths(double megahertz) {
    const double hundredths = std::round(megahertz * 100.0);
    // Written as a negated test so that NaN, which fails both comparisons, is refused too.
    if (!(hundredths >= -32768 && hundredths <= 32767)) return std::nullopt;
    return static_cast<std::int16_t>(hundredths);
}

// Digits are read from the highest down: word 0x0365 with extension 0x15 is 1365.5 kHz.
std::optional<double> ndb_frequency_khz(NdbFrequencyWords words) {
    int kilohertz = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const int digit = (words.bcd >> shift) & 0xF;
        if (digit > 9) return std::nullopt;
        kilohertz = kilohertz * 10 + digit;
    }
    const int thousands = words.extension >> 4;
    const int hundred_hertz = words.extension & 0xF;
    if (thousands > 9 || hundred_hertz > 9) return std::nullopt;
    return (thousands * 1000 + kilohertz) + hundred_hertz / 10.0;
}

std::optional<NdbFrequencyWords> ndb_frequency_from_khz(double khz) {
    if (!std::isfinite(khz)) return std::nullopt;
    // Rounding before the split lets a carry reach every digit: 999.96 kHz becomes 10000 tenths,
    // hence word 0 and extension 0x10.
    const double tenths = std::round(khz * 10.0);
    if (tenths < 0 || tenths >= 100000) return std::nullopt;
    const int t = static_cast<int>(tenths);
    const int kilohertz = t / 10;
    std::uint16_t bcd = 0;
    for (int digit = 0, rest = kilohertz % 1000; digit < 3; ++digit, rest /= 10)
        bcd = static_cast<std::uint16_t>(bcd | (rest % 10) << (4 * digit));
    return NdbFrequencyWords{bcd, static_cast<std::uint8_t>((kilohertz / 1000) << 4 | t % 10)};
}

double great_circle_metres(double lat1, double lon1, double lat2, double lon2) {
    const double r = kPi / 180;
    const double f1 = lat1 * r, f2 = lat2 * r, df = f2 - f1, dl = std::remainder(lon2 - lon1, 360.0) * r;
    const double h =
        std::sin(df / 2) * std::sin(df / 2) + std::cos(f1) * std::cos(f2) * std::sin(dl / 2) * std::sin(dl / 2);
    return 2 * kEarthRadiusMetres * std::asin(std::sqrt(std::min(1.0, h)));
}

}  // namespace zeb
