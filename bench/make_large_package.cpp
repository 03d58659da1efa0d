// Writes the largest package the converter accepts in its heaviest parts:
// objects whose rows fill the 5323 entries of the Type 16 table with 8193
// cells each (about 217 MB of object cells), beside full airport, VOR, NDB
// and ATIS sections. Usage: make_large_package OUTPUT.zeb
#include <cstdio>
#include <exception>

#include "tools/package_writer/package_writer.hpp"

namespace {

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
    p.lowest_frequency = 10800;
    p.highest_frequency = 11795;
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_large_package OUTPUT.zeb\n");
        return 1;
    }
    try {
        large_package().write(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_large_package: %s\n", e.what());
        return 1;
    }
    return 0;
}
