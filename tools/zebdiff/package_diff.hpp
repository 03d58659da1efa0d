// Two packages compared record by record. Records are matched by what
// identifies them: airports, VORs and NDBs by identifier and position within
// 5 km (two beacons of one identifier farther apart are two records);
// scenery objects by their box, point records and ATIS entries by their
// position, geo areas by their name. Each record added, removed or changed
// is one line, a changed one with each changed field's old and new value in
// its unit: "VOR SFO: frequency 115.80 MHz -> 117.95 MHz".
#pragma once

#include <string>
#include <vector>

#include "tools/package_writer/package_writer.hpp"

namespace zeb::diff {

// How the lines are written: the arrow and the degree sign of a UTF-8
// locale, or their ASCII forms.
struct Style {
    const char* arrow = "->";
    const char* degree = " deg";
};
Style style_for_locale();  // of LC_CTYPE, as set from the environment

// The lines of the differences, in the order of the package's sections;
// none when the packages hold the same records.
std::vector<std::string> package_differences(const pkg::Package& a, const pkg::Package& b, const Style& style = {});

// The great-circle distance between two places in degrees, in km.
double distance_km(double lat1, double lon1, double lat2, double lon2);

}  // namespace zeb::diff
