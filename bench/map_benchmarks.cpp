// zebmap's two writers on the same packages, measured in one run: the SVG
// (whose labels look for room among the records near them) against the
// GeoJSON (which places nothing), each from the package's bytes as zebmap
// reads them. Regions of 1000 and 8000 records, and the largest package.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/large_packages.hpp"
#include "converter/exclusions/exclusion_lists.hpp"
#include "tools/zebmap/map_writers.hpp"
#include "tools/zebmap/package_map.hpp"

namespace {

using namespace zeb;

// A region of two degrees by two, its records spread at random with a
// fixed seed: a quarter airports of one runway each, the rest VORs and NDBs.
std::int32_t longitude32(double degrees) { return *angle_from_degrees(Angle::longitude32, degrees); }

Bytes region_package(std::size_t records) {
    std::mt19937 random(1994);
    std::uniform_real_distribution<double> latitude(37.0, 39.0), longitude(-123.0, -121.0), heading(0.0, 180.0);
    pkg::Package p;
    p.bounds = {metres_from_degrees(39.0), metres_from_degrees(37.0), longitude32(-121.0),
                longitude32(-123.0)};
    for (std::size_t i = 0; i < records; ++i) {
        const double lat = latitude(random), lon = longitude(random);
        const std::string ident = "R" + std::to_string(i % 10000);
        switch (i % 4) {
            case 0: {
                pkg::Airport a;
                a.ident = ident;
                a.latitude = metres_from_degrees(lat);
                a.longitude = longitude32(lon);
                a.runways.resize(1);
                a.runways[0].latitude = a.latitude;
                a.runways[0].longitude = a.longitude;
                a.runways[0].field10 = *heading_from_degrees(heading(random));
                a.runways[0].length = 6000;
                a.runways[0].width = 150;
                p.airports.push_back(a);
                break;
            }
            case 1:
            case 2: {
                pkg::Vor v;
                v.ident = ident;
                v.latitude = beacon_from_degrees(lat);
                v.longitude = angle24_from_degrees(lon);
                v.frequency = static_cast<std::int16_t>(10800 + 5 * (i % 200));
                p.vors.push_back(v);
                break;
            }
            default: {
                pkg::Ndb n;
                n.ident = ident;
                n.latitude = beacon_from_degrees(lat);
                n.longitude = angle24_from_degrees(lon);
                n.frequency = 0x0362;
                n.range = 12;
                p.ndbs.push_back(n);
                break;
            }
        }
    }
    return p.bytes();
}

const Bytes& package_of(std::int64_t records) {
    static const Bytes small = region_package(1000), medium = region_package(8000),
                       large = bench::large_package().bytes();
    return records == 1000 ? small : records == 8000 ? medium : large;
}

template <std::string (*Writer)(const map::PackageMap&)>
void map_of(benchmark::State& state) {
    const Bytes& bytes = package_of(state.range(0));
    const ExclusionLists none;
    std::size_t written = 0;
    for (auto _ : state) {
        const std::string text = Writer(map::map_package(bytes, none, "BENCH"));
        written = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(written);
}

// 0 stands for the largest package.
void sizes(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(8000)->Arg(0)->Unit(benchmark::kMillisecond); }

BENCHMARK(map_of<map::svg_map>)->Name("BM_Map_Svg")->Apply(sizes);
BENCHMARK(map_of<map::geojson_map>)->Name("BM_Map_GeoJson")->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
