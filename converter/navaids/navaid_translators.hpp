// The translators of the airport and beacon sections. Each reads one record
// at the package's current position, leaves it out when the exclusion lists
// name it, and otherwise writes its BGL record where its section collects
// them.
#pragma once

#include "converter/conversion.hpp"
#include "converter/records/package_records.hpp"

namespace zeb {

inline constexpr int kMaxRunways = 1023;  // the 16-bit length fields hold no more

// One airport with its runways, to the scratch file.
void translate_airport(Conversion& c);
// One VOR, staged in its frequency block.
void translate_vor(Conversion& c);
// One NDB, to the scratch file.
void translate_ndb(Conversion& c);
// One point record, to the scratch file.
void translate_point(Conversion& c);

}  // namespace zeb
