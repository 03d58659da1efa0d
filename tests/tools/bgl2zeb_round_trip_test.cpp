// The way back from BGL files to a package, proved the way a user would:
// the package's files, the package made of them, and that package converted
// again must give the same three files, byte for byte. Over thousands of
// random packages with random exclusion sections, the feature packages, the
// fixtures and the sample; and the inverses of the converter's conversions
// over their whole ranges.
#include <gtest/gtest.h>

#include <cstdlib>

#include "converter/objects/latitude_scale.hpp"
#include "converter/objects/object_grid.hpp"
#include "converter/output/frequency_table.hpp"
#include "converter/records/units.hpp"
#include "tests/robustness/feature_packages.hpp"
#include "tests/support/package_fixtures.hpp"
#include "tests/tools/bgl2zeb_support.hpp"
#include "tests/tools/converted_files.hpp"
#include "tools/package_text/text_reader.hpp"
#include "tools/package_writer/random_package.hpp"

namespace zeb::tools_test {
namespace {

// A remove.lst of two sections that name some of the package's airports,
// VORs and NDBs (and so the scenery of those airports), and the names of
// the sections to honour, all drawn from the seed.
struct Exclusions {
    std::string list;
    std::vector<std::string> sections;
};

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

Exclusions random_exclusions(const pkg::Package& p, std::uint64_t seed) {
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    const auto draw = [&](int n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<int>(state % static_cast<std::uint64_t>(n));
    };
    Exclusions e;
    for (const char* name : {"ONE", "TWO"}) {
        e.list += std::string("[") + name + "/some scenery]\n";
        for (const auto& a : p.airports)
            if (draw(3) == 0) e.list += "a" + trimmed(a.ident) + "\n";
        for (const auto& o : p.objects)
            if (draw(3) == 0) e.list += "a" + trimmed(o.ident) + "\n";
        for (const auto& v : p.vors)
            if (draw(3) == 0) e.list += "v" + trimmed(v.ident) + "\n";
        for (const auto& n : p.ndbs)
            if (draw(2) == 0) e.list += "n" + trimmed(n.ident) + "\n";
        if (draw(2) == 0) e.sections.push_back(name);
    }
    return e;
}

TEST(Bgl2zebRoundTrip, ThousandsOfRandomPackagesWithRandomSections) {
    int failures = 0;
    for (std::uint64_t seed = 1; seed <= 3000 && failures < 5; ++seed) {
        const pkg::Package p = pkg::random_package(seed, {.most_records = 6, .any_frequency_words = seed % 2 == 0});
        const Exclusions e = random_exclusions(p, seed);
        const ConvertedFiles files = e.sections.empty() ? convert(p) : convert(p, e.list, e.sections);
        if (!expect_round_trip(files, "seed " + std::to_string(seed))) ++failures;
    }
}

TEST(Bgl2zebRoundTrip, EveryFeaturePackageWithAndWithoutItsSections) {
    for (const robustness::FeaturePackage& f : robustness::feature_packages()) {
        expect_round_trip(convert(f.package, f.exclusion_list, f.sections), f.name + " with its sections");
        // Some convert only with their sections (an excluded airport's runway
        // count is never read).
        std::optional<ConvertedFiles> plain;
        try {
            plain = convert(f.package);
        } catch (const std::exception&) {
        }
        if (plain) expect_round_trip(*plain, f.name);
    }
}

// The fixtures' records, alone and together, at the edges of their fields.
TEST(Bgl2zebRoundTrip, FixturesAtTheEdgesOfTheirFields) {
    using namespace testing;
    pkg::Package p;
    pkg::Runway r;
    r.feet = -32768;
    r.e1 = 0x100;  // a low byte of 0 with the end's flag
    r.e2 = 0x1FF;
    r.width = -32768;
    r.length = 32767;
    p.airports = {airport("KSFO", metres_from_degrees(37.6), {r, r}), airport("KOAK", metres_from_degrees(-89.9))};
    p.vor_frequencies = {10800, 11795};
    // A block that returns after another, two blocks of one channel, and
    // long records whose H the threshold halves and keeps.
    p.vors = {vor("SFO  San Francisco", 11580, beacon_from_degrees(37.6), 1, 100),
              vor("OAK  Oakland", 11690, beacon_from_degrees(37.7), 0),
              vor("SFO2 Again", 11580, beacon_from_degrees(37.6), 7, 0xFFFFFF),
              vor("SFO3 Again", 11581, beacon_from_degrees(-37.6), 7, 0x7FFFFF)};
    p.ndbs = {ndb("HWD  Hayward", beacon_from_degrees(37.65))};
    p.objects = {object("KSFO", 37.6, -122.4, 37.7, -122.3), object("KSFO", 10.0, 179.0, 9.0, 179.5),
                 object("KOAK", -85.0, -180.0, -84.0, -179.99), object("", 0.0, 0.0, 0.0, 0.0),
                 // a box whose last column is the last of 16 bits
                 object("", 1.0, *back::longitude_of_column(32766), 1.0, *back::longitude_of_column(32767))};
    pkg::Atis a;
    a.text = std::string("Information alpha\0\0\0\0\0\0", 23);  // zeros behind the NUL
    a.codes = {0x05, 0, 0x9A, 0};
    p.atis = {a};
    expect_round_trip(convert(p), "edge fixtures");
    p.ndb_count = -1;  // an NDB section present without records
    p.ndbs.clear();
    p.point_count = -1;
    expect_round_trip(convert(p), "empty sections with their counts");
    expect_round_trip(convert(pkg::Package{}), "the empty package");
}

TEST(Bgl2zebRoundTrip, TheSamplePackage) {
    const pkg::Package sample = sample_package();
    const Bytes list = testing::read_file(ZEB_REMOVE_LST);
    expect_round_trip(convert(sample, std::string(list.begin(), list.end()), {"BAYAREA"}), "sample with BAYAREA");
    expect_round_trip(convert(sample), "sample");
}

TEST(Bgl2zebInverses, EveryGridRowHasALatitude) {
    const LatitudeScale& scale = LatitudeScale::shared();
    for (int row = -4090; row <= 4090; ++row) {
        const std::optional<double> latitude = back::latitude_of_row(row);
        ASSERT_TRUE(latitude) << row;
        const GridRow r = latitude_to_row(scale, *latitude);
        ASSERT_EQ(static_cast<int>(r.row), row) << *latitude;
        ASSERT_FALSE(r.beyond_reach) << row;
    }
    EXPECT_FALSE(back::latitude_of_row(4091));
    EXPECT_FALSE(back::latitude_of_row(-4091));
    EXPECT_EQ(back::latitude_of_row(0), 0.0);
}

TEST(Bgl2zebInverses, EveryGridColumnHasALongitude) {
    for (int column = INT16_MIN; column <= INT16_MAX; ++column) {
        const std::optional<double> longitude = back::longitude_of_column(static_cast<std::int16_t>(column));
        ASSERT_TRUE(longitude) << column;
        ASSERT_EQ(grid_column(*longitude), column) << *longitude;
    }
    // The shortest degrees: column 0 is 0, a column of San Francisco few digits.
    EXPECT_EQ(back::longitude_of_column(0), 0.0);
    const std::string text = std::to_string(*back::longitude_of_column(*grid_column(-122.4)));
    EXPECT_LE(text.size(), std::string("-122.400000").size());
}

TEST(Bgl2zebInverses, FeetFrequenciesOfEveryValue) {
    for (int feet = INT16_MIN; feet <= INT16_MAX; ++feet) {
        const std::int16_t metres = feet_to_metres(static_cast<std::int16_t>(feet));
        const std::optional<std::int16_t> back = back::feet_of_metres(metres);
        ASSERT_TRUE(back) << feet;
        ASSERT_EQ(feet_to_metres(*back), metres) << feet;
        ASSERT_LE(std::abs(*back), std::abs(feet)) << "not the feet nearest 0";
    }
    for (int f = INT16_MIN; f <= INT16_MAX; ++f) {
        const std::int16_t channel = frequency_channel(static_cast<std::int16_t>(f));
        const std::optional<std::int16_t> back = back::frequency_of_channel(channel);
        ASSERT_TRUE(back) << f;
        ASSERT_EQ(frequency_channel(*back), channel) << f;
    }
    EXPECT_EQ(back::frequency_of_channel(0), 10800);
    EXPECT_EQ(back::frequency_of_channel(199), 11795);
}

}  // namespace
}  // namespace zeb::tools_test

namespace zeb::tools_test {
namespace {

// zebimport's packages of the made-up regions, in every source format,
// with and without a section that leaves out some of their records.
TEST(Bgl2zebRoundTrip, ZebimportsPackagesWithAndWithoutExclusions) {
    const std::vector<std::vector<std::string>> sources = {
        {"--bounds", "44,9,46,11", "region-1000.apt.dat", "region-810.nav.dat"},
        {"region-1100.apt.dat", "region-1100.nav.dat"},
        {"region-airports.csv", "region-runways.csv", "region-navaids.csv"},
    };
    for (const std::vector<std::string>& source : sources) {
        testing::TempFolder folder;
        for (const std::string& name : source)
            if (name.find('.') != std::string::npos)
                folder.write(name, testing::read_file(std::string(ZEB_IMPORT_FIXTURES) + "/" + name));
        std::vector<std::string> arguments = source;
        arguments.insert(arguments.end(), {"-o", "R.txt"});
        const testing::RunResult r = run_tool(folder, ZEB_ZEBIMPORT, arguments);
        ASSERT_EQ(r.status, 0) << r.output;
        const Bytes text = folder.read("R.txt");
        const pkg::Package p = text::text_to_package(std::string(text.begin(), text.end()), "R.txt").package;
        ASSERT_FALSE(p.airports.empty() && p.vors.empty() && p.ndbs.empty()) << source.back();
        std::string list = "[SOME/some of them]\n";
        for (std::size_t i = 0; i < p.airports.size(); i += 2) list += "a" + trimmed(p.airports[i].ident) + "\n";
        for (std::size_t i = 0; i < p.vors.size(); i += 2) list += "v" + trimmed(p.vors[i].ident) + "\n";
        for (std::size_t i = 1; i < p.ndbs.size(); i += 2) list += "n" + trimmed(p.ndbs[i].ident) + "\n";
        const ConvertedFiles all = convert(p), some = convert(p, list, {"SOME"});
        EXPECT_TRUE(all.zeb1 != some.zeb1 || all.zeb3 != some.zeb3) << "SOME leaves nothing out";
        expect_round_trip(all, source.back());
        expect_round_trip(some, source.back() + " with SOME");
    }
}

}  // namespace
}  // namespace zeb::tools_test
