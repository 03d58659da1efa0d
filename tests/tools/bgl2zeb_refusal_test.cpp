// BGL files the converter could not have written: each is refused with the
// file, the offset and what does not fit, whether bgldump's checks find it
// or only the conversion of the package its records make; and any one byte
// changed anywhere either is refused or still comes back exactly.
#include <gtest/gtest.h>

#include "converter/records/bgl_records.hpp"
#include "tests/support/package_fixtures.hpp"
#include "tests/tools/bgl2zeb_support.hpp"
#include "tools/package_writer/random_package.hpp"

namespace zeb::tools_test {
namespace {

ConvertedFiles small_files() {
    using namespace testing;
    pkg::Package p;
    pkg::Runway r;
    r.e1 = 7;
    p.airports = {airport("KSFO", metres_from_degrees(37.6), {r})};
    p.vor_frequencies = {11500, 11600};
    p.vors = {vor("SFO  San Francisco", 11580, beacon_from_degrees(37.6), 1, 9000000)};
    p.objects = {object("KSFO", 37.6, -122.4, 37.6, -122.3)};
    return convert(p);
}

// Where a record of a kind stands in a file: the first byte of that opcode
// behind the header and its tables.
std::size_t first_of(const Bytes& file, std::uint8_t opcode, std::size_t from) {
    for (std::size_t i = from; i < file.size(); ++i)
        if (file[i] == opcode) return i;
    return file.size();
}

struct Damage {
    const char* name;
    std::function<void(ConvertedFiles&)> make;
    const char* file;  // whose name the line gives
    const char* says;  // in the line
};

TEST(Bgl2zebRefusals, EachDamageIsOneLineWithTheFileAndOffset) {
    const ConvertedFiles clean = small_files();
    const std::size_t runway = first_of(clean.zeb1, BglRunway::kOpcode, 128 + 9 + 1 + 12 + 6 + 4);
    const std::size_t vor = first_of(clean.zeb3, BglVor::kLongOpcode, 128 + 5 * 21 + 10);
    const std::vector<Damage> damages = {
        {"cut by a byte", [](ConvertedFiles& f) { f.zeb3.pop_back(); }, "T-zeb3.bgl", "the file ends"},
        {"a band offset moved", [](ConvertedFiles& f) { f.zeb1[128 + 5] += 1; }, "T-zeb1.bgl", "band 1 of the airport section"},
        {"a runway end flag of 3",
         [&](ConvertedFiles& f) { f.zeb1[runway + BglRunway::kEnd1.flag.offset] = 3; }, "T-zeb1.bgl",
         "runway end flag 3"},
        {"a runway end flag of 0 beside an E",
         [&](ConvertedFiles& f) { f.zeb1[runway + BglRunway::kEnd1.flag.offset] = 0; }, "T-zeb1.bgl",
         "runway end flag 0 beside"},
        {"a runway end block moved",
         [&](ConvertedFiles& f) { f.zeb1[runway + BglRunway::kEnd1.across.offset] ^= 1; }, "T-zeb1.bgl",
         "where the converter writes"},
        {"field1 of a long VOR",
         [&](ConvertedFiles& f) { f.zeb3[vor + BglVor::kField1.offset] = 1; }, "T-zeb3.bgl", "field1"},
        {"an H no threshold leaves",
         [&](ConvertedFiles& f) {
             store_u24le(f.zeb3.data() + vor + BglVor::kH.offset, 0xFFFFF0);
         },
         "T-zeb3.bgl", "no H"},
        {"one object cell unlike its row's others",
         [](ConvertedFiles& f) { f.zeb1[f.zeb1.size() - 3 - 10 + 4] ^= 0x40; }, "T-zeb1.bgl", "differ"},
        {"area bounds that differ between the files", [](ConvertedFiles& f) { f.zeb4[2] ^= 1; }, "T-zeb4.bgl",
         "offset 2:"},
    };
    for (const Damage& d : damages) {
        ConvertedFiles files = clean;
        d.make(files);
        const WayBack back = way_back(files);
        EXPECT_FALSE(back.recovered) << d.name;
        EXPECT_EQ(back.failure.status, 1) << d.name;
        EXPECT_EQ(back.failure.line.rfind(std::string(d.file) + ": offset ", 0), 0u) << d.name << ": " << back.failure.line;
        EXPECT_NE(back.failure.line.find(d.says), std::string::npos) << d.name << ": " << back.failure.line;
        EXPECT_EQ(back.failure.line.find('\n'), std::string::npos) << d.name;
    }
}

// Any single byte changed, in every file of some random packages: the files
// are refused, or they make a package that converts to them exactly.
TEST(Bgl2zebRefusals, AnyByteChangedIsRefusedOrComesBackExactly) {
    int refused = 0, kept = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        const ConvertedFiles clean = convert(pkg::random_package(seed, {.most_records = 3}));
        for (int file = 0; file < 3; ++file) {
            const Bytes& original = file == 0 ? clean.zeb1 : file == 1 ? clean.zeb3 : clean.zeb4;
            for (std::size_t i = 0; i < original.size(); i += 1 + original.size() / 300) {
                ConvertedFiles files = clean;
                Bytes& b = file == 0 ? files.zeb1 : file == 1 ? files.zeb3 : files.zeb4;
                b[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
                const WayBack back = way_back(files);
                if (!back.recovered) {
                    ++refused;
                    EXPECT_EQ(back.failure.status, 1) << back.failure.line;
                    continue;
                }
                ++kept;
                const ConvertedFiles again = convert(back.recovered->package);
                ASSERT_TRUE(again.zeb1 == files.zeb1 && again.zeb3 == files.zeb3 && again.zeb4 == files.zeb4)
                    << "seed " << seed << ", file " << file << ", byte " << i;
            }
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(kept, 0);
}

TEST(Bgl2zebRefusals, MissingFilesLeaveTheirPartsEmpty) {
    const ConvertedFiles files = small_files();
    const WayBack only_zeb3 = way_back(files, false, true, false);
    ASSERT_TRUE(only_zeb3.recovered) << only_zeb3.failure.line;
    const pkg::Package& p = only_zeb3.recovered->package;
    EXPECT_TRUE(p.airports.empty() && p.objects.empty() && p.atis.empty());
    EXPECT_EQ(p.vors.size(), 1u);
    EXPECT_EQ(convert(p).zeb3, files.zeb3);
}

}  // namespace
}  // namespace zeb::tools_test
