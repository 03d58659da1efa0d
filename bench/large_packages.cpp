#include "bench/large_packages.hpp"

namespace zeb::bench {

using namespace zeb::pkg;

Package large_package() {
    Package p;
    p.airports.resize(32767);
    for (std::size_t i = 0; i < p.airports.size(); ++i) {
        Airport& a = p.airports[i];
        a.ident = "A" + std::to_string(i % 10000);
        a.latitude = metres_from_degrees(-60.0 + static_cast<double>(i % 1200) / 10.0);
        a.runways.resize(1);
        a.runways[0].length = 5000;
        a.runways[0].width = 150;
    }
    p.vor_frequencies.lowest = 10800;
    p.vor_frequencies.highest = 11795;
    p.vors.resize(32767);
    for (std::size_t i = 0; i < p.vors.size(); ++i) {
        Vor& v = p.vors[i];
        v.ident = "V" + std::to_string(i % 1000);
        v.frequency = static_cast<std::int16_t>(10800 + 5 * (i / 165));
        v.latitude = angle24_from_degrees(static_cast<double>(i % 160) / 2.0);
        v.shape = i % 2;
        v.h = 3000000;
    }
    p.ndbs.resize(32767);
    for (std::size_t i = 0; i < p.ndbs.size(); ++i) {
        p.ndbs[i].ident = "N" + std::to_string(i % 1000);
        p.ndbs[i].latitude = angle24_from_degrees(static_cast<double>(i % 170) / 2.0);
    }
    p.points.resize(32767);
    for (std::size_t i = 0; i < p.points.size(); ++i) p.points[i].latitude = static_cast<std::int32_t>(i * 100);
    // From the equator to 75.4 degrees across the whole circle: about 2650
    // rows of 8193 cells, then as many empty row lists, just within the
    // 5323 entries (75.5 degrees would overflow the table).
    SceneryObject band;
    band.lower_latitude = 0;
    band.upper_latitude = 75.4;
    band.lower_longitude = -180.0;
    band.upper_longitude = 180.0;
    band.ident = "BIG";
    p.objects.push_back(band);
    p.atis.resize(32767);
    for (std::size_t i = 0; i < p.atis.size(); ++i) {
        p.atis[i].latitude = angle24_from_degrees(static_cast<double>(i % 150) / 2.0);
        p.atis[i].text = "Information " + std::to_string(i) + std::string(1, '\0');
    }
    return p;
}

// Each object covers one row (its lower and upper latitudes give the same
// row) across the whole circle: one row list of 8192 cells and one empty
// list, two table entries each.
Package one_row_objects_package() {
    Package p;
    p.objects.resize(2661);
    for (std::size_t i = 0; i < p.objects.size(); ++i) {
        SceneryObject& o = p.objects[i];
        o.lower_latitude = o.upper_latitude = -80.0 + static_cast<double>(i) * 0.06;
        o.lower_longitude = -180.0;
        o.upper_longitude = 180.0;
        o.bytes32 = static_cast<std::uint16_t>(i);
        o.byte34 = static_cast<std::uint8_t>(i);
        o.byte35 = static_cast<std::uint8_t>(i >> 8);
        o.bytes36 = static_cast<std::uint16_t>(0x5A00 + i);
        o.ident = "R" + std::to_string(i % 1000);
    }
    return p;
}

}  // namespace zeb::bench
