#include "tests/robustness/feature_packages.hpp"

#include "tests/support/package_fixtures.hpp"

namespace zeb::robustness {

namespace {

using namespace zeb::pkg;

Runway runway(std::int16_t length, std::int16_t width, std::int16_t d1, std::int16_t d2) {
    Runway r;
    r.latitude = metres_from_degrees(37.61);
    r.longitude = metres_from_degrees(-122.36);
    r.feet = 13;
    r.field10 = 280;
    r.length = length;
    r.width = width;
    r.byte16 = 1;
    r.a1 = 2;
    r.a2 = 3;
    r.e1 = 0x0100;
    r.e2 = 1;
    r.d1 = d1;
    r.d2 = d2;
    return r;
}

// The records of the Bay Area, at latitudes in degrees, with a few more
// fields set than the tests' usual ones.
Airport airport(const char* ident, double latitude, std::vector<Runway> runways = {}) {
    Airport a = testing::airport(ident, metres_from_degrees(latitude), std::move(runways));
    a.longitude = metres_from_degrees(-122.4);
    a.range = 1;
    return a;
}

Vor vor(const char* ident, double latitude, std::int16_t frequency, bool long_record, std::uint32_t h = 0) {
    Vor v = testing::vor(ident, frequency, beacon_from_degrees(latitude), long_record ? 1 : 0, h);
    v.field1 = 0x1234;
    return v;
}

Ndb ndb(const char* ident, double latitude) {
    Ndb n = testing::ndb(ident, beacon_from_degrees(latitude));
    n.frequency = 0x0201;
    n.frequency_ext = 3;
    return n;
}

Point point(std::uint8_t type, double latitude) {
    Point p;
    p.type = type;
    p.byte1 = 0xEE;
    p.latitude = angle24_from_degrees(latitude);
    return p;
}

SceneryObject object(const char* ident, double lat0, double lon0, double lat1, double lon1) {
    SceneryObject o = testing::object(ident, lat0, lon0, lat1, lon1);
    o.bytes32 = 0x0101;
    o.byte34 = 3;
    o.byte35 = 4;
    o.bytes36 = 0x0202;
    return o;
}

GeoArea geo_area(std::uint16_t field0, int entries) {
    GeoArea g;
    g.field0 = field0;
    g.offset = 0xDEADBEEF;  // replaced by the converter
    g.name.fill(0x5A);
    for (int i = 0; i < entries; ++i) {
        GeoEntry e;
        e.field0 = static_cast<std::uint16_t>(0x0101 * (0x10 + i));
        e.data.fill(static_cast<std::uint8_t>(0x10 + i));
        g.entries.push_back(e);
    }
    return g;
}

Atis atis(double latitude, std::array<std::uint8_t, 4> codes, std::string text) {
    Atis a;
    a.latitude = beacon_from_degrees(latitude);
    a.codes = codes;
    a.text = std::move(text);
    return a;
}

Package bounded() {
    Package p;
    p.bounds = {metres_from_degrees(38.2), metres_from_degrees(37.2), metres_from_degrees(-121.8),
                metres_from_degrees(-122.9)};
    return p;
}

}  // namespace

std::vector<FeaturePackage> feature_packages() {
    std::vector<FeaturePackage> all;

    all.push_back({"empty", Package{}, "", {}});

    {  // several bands, left and re-entered, southern latitudes, runway counts 0 to 3
        Package p = bounded();
        p.airports = {airport("KSFO ", 37.6, {runway(11870, 200, 0, 0), runway(2000, 30, 0, 100)}),
                      airport("KPDX ", 45.6, {runway(-32768, -45, 7, -7)}), airport("KOAK ", 37.7),
                      airport("SCEL ", -33.4, {runway(3000, 45, 1, 2), runway(1, 1, 1, 1), runway(0, 0, 0, 0)})};
        all.push_back({"airports", p, "", {}});
    }
    {  // excluded airports (one with a runway count that would be refused), VORs and NDBs
        Package p = bounded();
        p.airports = {airport("KSFO ", 37.6, {runway(11870, 200, 0, 0)}), airport("KOAK ", 37.7)};
        p.airports[1].runway_count = -5;
        p.vor_frequencies.lowest = 11370;
        p.vor_frequencies.highest = 11580;
        p.vors = {vor("SFO  SAN FRANCISCO", 37.6, 11580, true), vor("PYE  POINT REYES", 38.1, 11370, false)};
        p.ndbs = {ndb("HWD  HAYWARD", 37.66), ndb("SJ   SAN JOSE", 37.34)};
        p.objects = {object("KOAK", 37.71, -122.23, 37.72, -122.21), object("KSFO", 37.61, -122.39, 37.62, -122.37)};
        all.push_back({"exclusions", p, "; scenery owned elsewhere\r\n[Bay/Bay Area]\r\nakoak\r\nvsfo\r\nnhwd\r\nA KSFO\r\n",
                       {"bay"}});
    }
    {  // frequency blocks 11000, 11300, 11000; long and short records; the threshold; a channel off the table
        Package p = bounded();
        p.vor_frequencies.lowest = 11000;
        p.vor_frequencies.highest = 11300;
        p.vors = {vor("AAA", 37.0, 11000, true, 4500000), vor("BBB", 39.0, 11000, false),
                  vor("CCC", 37.0, 11300, true, 0),      vor("DDD", 37.0, 11000, true, 2647058),
                  vor("EEE", 20.0, 11700, false)};
        all.push_back({"vors", p, "", {}});
    }
    {  // NDBs that leave a band and return to it
        Package p = bounded();
        p.ndbs = {ndb("AA", 37.0), ndb("BB", 37.1), ndb("CC", 45.0), ndb("DD", 37.2), ndb("EE", -1.0)};
        all.push_back({"ndbs", p, "", {}});
    }
    {  // point records of any type, the second byte never written
        Package p = bounded();
        p.points = {point(0x09, 37.6), point(0x00, 37.61), point(0xFF, 50.0), point(0x09, -0.01)};
        all.push_back({"points", p, "", {}});
    }
    {  // negative counts: no records, the NDB and point sections still framed
        Package p = bounded();
        p.airport_count = -1;
        p.vor_count = -1;
        p.ndb_count = -1;
        p.point_count = -32768;
        p.object_count = -1;
        p.geo_area_count = -1;
        p.atis_count = -1;
        all.push_back({"negative-counts", p, "", {}});
    }
    {  // boxes of every shape, one beyond the grid's latitudes, one excluded
        Package p = bounded();
        p.objects = {object("KSFO", 37.61, -122.39, 37.625, -122.36), object("KOAK", 37.72, -122.21, 37.71, -122.23),
                     object("KSJC", 37.36, -121.93, 37.37, -121.93), object("POLE", 85.0, 10.0, 89.0, 10.05),
                     object("SKIP", 1.0, 2.0, 3.0, 4.0), object("SOUT", -33.5, -70.8, -33.3, -70.7)};
        all.push_back({"objects", p, "[Obj/x]\naSKIP\n", {"objects"}});
    }
    {  // geographic areas with no, one and two entries
        Package p = bounded();
        p.geo_areas = {geo_area(1, 2), geo_area(2, 0), geo_area(3, 1)};
        all.push_back({"geo-areas", p, "", {}});
    }
    {  // ATIS texts with and without a NUL, bytes after the NUL, an empty text, codes to complete
        Package p = bounded();
        p.atis = {atis(37.6, {9, 0, 0, 0}, std::string("Alpha\0", 6)), atis(37.7, {73, 0, 0, 0}, "Bravo"),
                  atis(45.0, {201, 1, 2, 3}, std::string("Charlie\0junk", 12)), atis(37.6, {0, 0, 0, 0}, "")};
        all.push_back({"atis", p, "", {}});
    }
    {  // latitudes just south of the equator: keys 65200 and up share the top band
        Package p = bounded();
        p.airports = {airport("TOP1 ", -0.5), airport("TOP2 ", -1.0), airport("TOP3 ", -3.0)};
        p.ndbs = {ndb("T1", -0.5), ndb("T2", -1.5)};
        p.atis = {atis(-0.2, {18, 0, 0, 0}, "south"), atis(-1.8, {36, 0, 0, 0}, "more")};
        all.push_back({"top-band", p, "", {}});
    }
    {  // something in every section
        Package p = bounded();
        p.airports = {airport("KSFO ", 37.6, {runway(11870, 200, 0, 0), runway(8650, 200, 0, 0)}),
                      airport("KOAK ", 37.7, {runway(10520, 150, 0, 0)})};
        p.vor_frequencies.lowest = 11370;
        p.vor_frequencies.highest = 11680;
        p.vors = {vor("PYE", 38.08, 11370, true, 100), vor("SJC", 37.37, 11410, false),
                  vor("OAK", 37.73, 11680, true, 9000000)};
        p.ndbs = {ndb("HWD", 37.66), ndb("SJ", 37.34)};
        p.points = {point(9, 37.6)};
        p.objects = {object("KSFO", 37.5, -122.5, 37.8, -122.0), object("KOAK", 37.71, -122.23, 37.725, -122.21)};
        p.geo_areas = {geo_area(1, 2)};
        // Each file outgrows the ones before it, so that each is the first
        // to meet a full disk at some size.
        std::string information;
        for (int i = 0; i < 40; ++i) information += "San Francisco information Alpha. ";
        p.atis = {atis(37.62, {28, 0, 0, 0}, information + '\0'), atis(37.72, {30, 0, 0, 0}, "Oakland information Bravo")};
        all.push_back({"full", p, "[Bay/Bay Area]\nakhwd\n[Other/x]\nakoak\n", {"Bay"}});
    }
    return all;
}

}  // namespace zeb::robustness
