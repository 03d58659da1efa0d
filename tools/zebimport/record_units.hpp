// Every conversion from the sources' units into the units the package's
// records hold, in one place, on the units of converter/records/units.hpp.
// Each rounds to the nearest value the field holds (halves away from zero)
// and keeps to the field's range.
#pragma once

#include <cstdint>
#include <optional>

#include "converter/records/units.hpp"

namespace zeb::import {

std::int32_t metre_latitude_of(double degrees);   // airports, runways, the bounds
std::int32_t longitude32_of(double degrees);      // airports, runways, the bounds
std::int32_t beacon_latitude_of(double degrees);  // VORs, NDBs
std::int32_t longitude24_of(double degrees);      // VORs, NDBs
// Degrees true in 65536ths of a turn.
std::uint16_t heading_units_of(double degrees);
// Feet as a signed 16-bit value, kept within its range.
std::int16_t feet_of(double feet);
// Feet as whole metres (an NDB's altitude), kept within 16 bits.
std::int16_t metres_of_feet(double feet);
// Megahertz in hundredths (a VOR's frequency).
std::int32_t hundredths_of_megahertz(double megahertz);

// An NDB frequency in the package's BCD word and extension byte: the word
// holds the hundreds, tens and ones of the kilohertz, the extension's high
// digit the thousands and its low digit the hundreds of hertz. None outside
// 0 to 9999.9 kHz.
std::optional<NdbFrequencyWords> ndb_frequency_of(double kilohertz);

// A range in nautical miles in the NDB's units of 2048 metres, 1 to 255.
std::uint8_t ndb_range_of(double nautical_miles);

inline constexpr double kMetresPerNauticalMile = 1852.0;

}  // namespace zeb::import
