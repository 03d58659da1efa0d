// Writes the bundled sample package: a few airports, beacons, objects, a
// geographic area and ATIS broadcasts around the San Francisco Bay. Usage:
// make_sample OUTPUT.zeb
#include <cstdio>
#include <exception>

#include "tools/package_writer/package_writer.hpp"

namespace {

using namespace zeb::pkg;

Runway runway(double lat, double lon, std::int16_t heading_feet, std::int16_t length, std::int16_t width) {
    Runway r;
    r.latitude = metres_from_degrees(lat);
    r.position = metres_from_degrees(lon);
    r.feet = 13;
    r.field10 = static_cast<std::uint16_t>(heading_feet);
    r.length = length;
    r.width = width;
    r.byte16 = 1;
    r.a1 = 2;
    r.a2 = 2;
    r.e1 = 1;
    r.d1 = 0;
    r.d2 = 0;
    return r;
}

Airport airport(const char* ident, double lat, double lon, std::vector<Runway> runways) {
    Airport a;
    a.ident = ident;
    a.latitude = metres_from_degrees(lat);
    a.position = metres_from_degrees(lon);
    a.airport_byte = 1;
    a.runways = std::move(runways);
    return a;
}

Vor vor(const char* ident, double lat, std::int16_t frequency, bool long_record) {
    Vor v;
    v.ident = ident;
    v.latitude = angle24_from_degrees(lat / 0.838714);
    v.frequency = frequency;
    v.shape = long_record ? 1 : 0;
    v.h = static_cast<std::uint32_t>(v.latitude) * 2;
    return v;
}

Ndb ndb(const char* ident, double lat) {
    Ndb n;
    n.ident = ident;
    n.latitude = angle24_from_degrees(lat / 0.838714);
    return n;
}

SceneryObject object(const char* airport_ident, double lat0, double lon0, double lat1, double lon1) {
    SceneryObject o;
    o.lower_latitude = lat0;
    o.lower_longitude = lon0;
    o.upper_latitude = lat1;
    o.upper_longitude = lon1;
    o.bytes32 = 0x0101;
    o.byte34 = 3;
    o.byte35 = 4;
    o.bytes36 = 0x0202;
    o.ident = airport_ident;
    return o;
}

Atis atis(double lat, std::uint8_t code, const char* text) {
    Atis a;
    a.latitude = angle24_from_degrees(lat / 0.838714);
    a.codes = {code, 0, 0, 0};
    a.text = std::string(text) + '\0';
    return a;
}

Package sample() {
    Package p;
    p.bounds = {static_cast<std::uint32_t>(metres_from_degrees(38.2)), static_cast<std::uint32_t>(metres_from_degrees(37.2)),
                static_cast<std::uint32_t>(metres_from_degrees(-121.8)), static_cast<std::uint32_t>(metres_from_degrees(-122.9))};
    // Identifiers carry their trailing spaces, as "remove.lst" pads them.
    p.airports.push_back(airport("KSFO ", 37.6189, -122.3750,
                                 {runway(37.6132, -122.3572, 280, 11870, 200), runway(37.6288, -122.3931, 10, 8650, 200)}));
    p.airports.push_back(airport("KOAK ", 37.7213, -122.2208, {runway(37.7015, -122.2139, 300, 10520, 150)}));
    p.airports.push_back(airport("KHWD ", 37.6589, -122.1217, {runway(37.6592, -122.1224, 280, 5694, 150)}));
    p.airports.push_back(airport("KSJC ", 37.3626, -121.9291,
                                 {runway(37.3653, -121.9280, 300, 11000, 150), runway(37.3587, -121.9226, 300, 11000, 150)}));
    p.lowest_frequency = 11370;
    p.highest_frequency = 11680;
    p.vors.push_back(vor("PYE  POINT REYES", 38.0797, 11370, true));
    p.vors.push_back(vor("SJC  SAN JOSE", 37.3747, 11410, false));
    p.vors.push_back(vor("SFO  SAN FRANCISCO", 37.6195, 11580, true));
    p.vors.push_back(vor("OAK  OAKLAND", 37.7259, 11680, true));
    p.ndbs.push_back(ndb("HWD  HAYWARD", 37.6600));
    p.ndbs.push_back(ndb("SJ   SAN JOSE", 37.3400));
    Point marker;
    marker.type = 0x09;
    marker.latitude = angle24_from_degrees(37.6000);
    p.points.push_back(marker);
    p.objects.push_back(object("KSFO", 37.6100, -122.3900, 37.6250, -122.3600));
    p.objects.push_back(object("KOAK", 37.7100, -122.2300, 37.7250, -122.2100));
    p.objects.push_back(object("KSJC", 37.3550, -121.9350, 37.3700, -121.9200));
    GeoArea bay;
    bay.field0 = 1;
    bay.entries.resize(2);
    bay.entries[0].fill(0x11);
    bay.entries[1].fill(0x22);
    p.geo_areas.push_back(bay);
    p.atis.push_back(atis(37.6189, 28, "San Francisco information Alpha"));
    p.atis.push_back(atis(37.7213, 30, "Oakland information Bravo"));
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample OUTPUT.zeb\n");
        return 1;
    }
    try {
        sample().write(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
