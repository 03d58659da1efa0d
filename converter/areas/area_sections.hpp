// The two sections of the fourth BGL file: the geographic areas behind
// their table, and the ATIS broadcasts in latitude bands.
#pragma once

#include <cstdint>

#include "converter/conversion.hpp"
#include "converter/records/package_records.hpp"

namespace zeb {

// The geo-area section, written straight behind the -zeb4 header; empties
// the staging buffer and the band index for the ATIS section.
void run_geo_area_section(Conversion& c);

// The ATIS section, written behind the geo areas; sets the -zeb4 header's
// ATIS section start when the count is above zero.
void run_atis_section(Conversion& c);

// One ATIS entry, staged.
void translate_atis(Conversion& c);

// A code turned half-way around its dial of 36 steps, the top two bits
// swapped between 1 and 2 and 3 turned into 0.
std::uint8_t opposite_code(std::uint8_t code);

}  // namespace zeb
