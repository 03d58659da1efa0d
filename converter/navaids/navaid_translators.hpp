// The translators of the airport and beacon sections. Each reads one record
// at the package's current position, leaves it out when the exclusion lists
// name it, and otherwise writes its BGL record where its section collects
// them.
#pragma once

#include "converter/conversion.hpp"
#include "converter/records/bgl_records.hpp"
#include "converter/records/package_records.hpp"

namespace zeb {

// True when the list names the beacon's identifier: the beacon is left out,
// with a line naming the list's entry ("Excluding VOR: ..."), and counted.
inline bool beacon_excluded(Conversion& c, const ExclusionList& list, std::string_view identifier, const char* kind,
                            int& excluded) {
    const std::string* entry = list.find(identifier);
    if (!entry) return false;
    c.console.print("Excluding %s: %s\n", kind, entry->c_str());
    ++excluded;
    return true;
}

// One airport with its runways, to the scratch file.
void translate_airport(Conversion& c);
// One VOR, staged in its frequency block.
void translate_vor(Conversion& c);
// One NDB, to the scratch file.
void translate_ndb(Conversion& c);
// One point record, to the scratch file.
void translate_point(Conversion& c);

}  // namespace zeb
