// The records most tests build: an airport, a VOR, an NDB and a scenery
// object with the
// fields a test names, every other field 0. Tests that need more set it on
// the record they get.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/package_writer/package_writer.hpp"

namespace zeb::testing {

// An airport at the metre latitude, with its runways.
inline pkg::Airport airport(std::string ident, std::int32_t latitude, std::vector<pkg::Runway> runways = {}) {
    pkg::Airport a;
    a.ident = std::move(ident);
    a.latitude = latitude;
    a.runways = std::move(runways);
    return a;
}

// A beacon's identifier and name given as one text, as they stand in the
// record: five characters, then the name.
template <typename Beacon>
void name_beacon(Beacon& beacon, const std::string& text) {
    beacon.ident = text.substr(0, 5);
    beacon.name = text.size() > 5 ? text.substr(5) : "";
}

// A VOR at the 24-bit latitude; a shape other than 0 makes the long record.
inline pkg::Vor vor(const std::string& ident_and_name, std::int16_t frequency = 10800, std::int32_t latitude = 0,
                    std::uint16_t shape = 0, std::uint32_t h = 0) {
    pkg::Vor v;
    name_beacon(v, ident_and_name);
    v.frequency = frequency;
    v.latitude = latitude;
    v.shape = shape;
    v.h = h;
    return v;
}

inline pkg::Ndb ndb(const std::string& ident_and_name, std::int32_t latitude = 0) {
    pkg::Ndb n;
    name_beacon(n, ident_and_name);
    n.latitude = latitude;
    return n;
}

// A scenery object whose box runs between the two corners, in degrees.
inline pkg::SceneryObject object(std::string ident, double lower_latitude, double lower_longitude,
                                 double upper_latitude, double upper_longitude) {
    pkg::SceneryObject o;
    o.lower_latitude = lower_latitude;
    o.lower_longitude = lower_longitude;
    o.upper_latitude = upper_latitude;
    o.upper_longitude = upper_longitude;
    o.ident = std::move(ident);
    return o;
}

// The smallest package a run installs: one airport, KSFO, at 37.6° north.
inline void write_one_airport_package(const std::string& path) {
    pkg::Package p;
    p.airports = {airport("KSFO ", pkg::metres_from_degrees(37.6))};
    p.write(path);
}

}  // namespace zeb::testing
