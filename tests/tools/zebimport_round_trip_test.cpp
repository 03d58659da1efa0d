// From the made-up region's apt.dat and nav.dat through zebimport, zebpack
// and zeb2bgl to BGL files that bgldump finds clean, whose every position,
// frequency, length and heading is the source's within the resolution of
// the package's units:
//
//   metre latitude    1/111130.56° (about 9.0e-6°, 1 m)
//   32-bit longitude  360°/2^32 (8.4e-8°)
//   beacon latitude   180°/2^23 x 0.838714 (1.8e-5°, 2 m)
//   24-bit longitude  360°/2^24 (2.1e-5°)
//   heading           360°/65536 (0.0055°)
//   length, width     1 ft; altitude 1 m (the converter's feet / 3.28)
//   VOR frequency     10 kHz, NDB frequency 100 Hz: exact
//
// Each value, rounded to the nearest unit, is within half a unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "converter/records/bgl_header.hpp"
#include "converter/records/bgl_records.hpp"
#include "converter/records/units.hpp"
#include "tests/support/test_support.hpp"
#include "tests/tools/converted_files.hpp"
#include "tools/package_text/encodings.hpp"
#include "tools/package_text/text_reader.hpp"

namespace zeb::tools_test {
namespace {

using testing::RunResult;
using testing::TempFolder;

void copy_fixture(const TempFolder& folder, const std::string& name) {
    folder.write(name, testing::read_file(std::string(ZEB_IMPORT_FIXTURES) + "/" + name));
}

constexpr double kMetreUnit = 1.0 / kMetresPerDegree;
constexpr double kLon32Unit = 360.0 / 4294967296.0;
constexpr double kBeaconUnit = 180.0 / 8388608.0 * kBeaconFactor;
constexpr double kLon24Unit = 360.0 / 16777216.0;
constexpr double kHeadingUnit = 360.0 / 65536.0;

double lon32(std::int32_t v) { return longitude32_degrees(v); }
double lon24(std::int32_t v) { return longitude24_degrees(v); }

struct Expected {
    double latitude, longitude;
};
struct ExpectedRunway {
    Expected centre;
    double heading, length_ft, width_ft;
    int altitude_m;  // the airport's feet / 3.28
};
struct ExpectedBeacon {
    const char* ident;
    Expected at;
    int frequency;  // VOR: hundredths of a MHz; NDB: kHz
};

// The fixture's values: runway centres halfway between the ends, headings
// and lengths of the great circle between them (computed apart).
const Expected kAirports[] = {{44.5, 9.5}, {45.005, 10.0}, {45.5, 10.505}};
const ExpectedRunway kRunways[] = {
    {{44.5, 9.5}, 46.931937, 2137.013, 59.06, 304},
    {{45.005, 10.0}, 180.0, 3648.133, 147.64, 152},
    {{45.005, 10.0}, 89.998232, 2579.394, 98.43, 152},
    {{45.5, 10.505}, 89.998217, 2557.010, 82.02, 15},
};
const ExpectedBeacon kVors[] = {{"ZZW  ", {44.9, 9.9}, 11200}, {"ZZV  ", {45.1, 10.1}, 11580}};
const ExpectedBeacon kNdbs[] = {{"ZM   ", {44.8, 9.8}, 415}, {"ZN   ", {45.2, 10.2}, 362}};

std::uint8_t u8(const Bytes& b, std::size_t p) { return b.at(p); }
template <typename T>
T at(const Bytes& b, std::size_t p, const Field<T>& f) {
    EXPECT_LE(p + f.end(), b.size());
    return f.load(b.data() + p);
}
std::uint32_t u32(const Bytes& b, std::size_t p) { return load_u32le(b.data() + p); }
std::int16_t s16(const Bytes& b, std::size_t p) { return static_cast<std::int16_t>(load_u16le(b.data() + p)); }

// Past a band index (0x15 records and their 0x00) at p.
std::size_t past_band_index(const Bytes& b, std::size_t p) {
    while (u8(b, p) == BandRecord::kOpcode) p += BandRecord::kSize;
    EXPECT_EQ(u8(b, p), 0);
    return p + 1;
}

TEST(ZebimportRoundTrip, TheBglFilesHoldTheSourcesValues) {
    TempFolder folder;
    copy_fixture(folder, "region-1000.apt.dat");
    copy_fixture(folder, "region-810.nav.dat");
    RunResult r = run_tool(folder, ZEB_ZEBIMPORT,
                      {"--bounds", "44,9,46,11", "region-1000.apt.dat", "region-810.nav.dat", "-o", "REGION.txt"});
    ASSERT_EQ(r.status, 0) << r.output;
    r = run_tool(folder, zebpack_path(), {"REGION.txt", "-o", "REGION.zeb"});
    ASSERT_EQ(r.status, 0) << r.output;
    r = testing::convert(folder.path(), {"REGION"});
    ASSERT_EQ(r.status, 0) << r.output;
    r = run_tool(folder, bgldump_path(), {"REGION-zeb1.bgl", "REGION-zeb3.bgl", "REGION-zeb4.bgl"});
    ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);

    // Airports and runways: the airport section's one band, then each
    // airport's opening, its fixed sequence, its runway block.
    const Bytes zeb1 = folder.read("REGION-zeb1.bgl");
    std::size_t p = past_band_index(zeb1, BglHeader::kSize);
    std::size_t runway = 0;
    for (const Expected& a : kAirports) {
        SCOPED_TRACE(p);
        ASSERT_EQ(u8(zeb1, p), AirportOpening::kOpcode);
        EXPECT_NEAR(metre_latitude(at(zeb1, p, AirportOpening::kLatitude)), a.latitude, kMetreUnit / 2);
        EXPECT_NEAR(lon32(at(zeb1, p, AirportOpening::kLongitude)), a.longitude, kLon32Unit / 2);
        const std::uint16_t length = at(zeb1, p, AirportOpening::kLength);
        std::size_t q = p + AirportOpening::kSize + AirportFixedSequence::kSize + RunwayBlockHead::kSize;
        for (; q + BglRunway::kSize <= p + length - RunwayBlockEnd::kSize; q += BglRunway::kSize, ++runway) {
            ASSERT_LT(runway, std::size(kRunways));
            const ExpectedRunway& e = kRunways[runway];
            ASSERT_EQ(u8(zeb1, q), BglRunway::kOpcode);
            EXPECT_NEAR(metre_latitude(at(zeb1, q, BglRunway::kLatitude)), e.centre.latitude, kMetreUnit / 2);
            EXPECT_NEAR(lon32(at(zeb1, q, BglRunway::kLongitude)), e.centre.longitude, kLon32Unit / 2);
            EXPECT_NEAR(at(zeb1, q, BglRunway::kField10) * kHeadingUnit, e.heading, kHeadingUnit / 2);
            EXPECT_NEAR(at(zeb1, q, BglRunway::kLength), e.length_ft, 0.5);
            EXPECT_NEAR(at(zeb1, q, BglRunway::kWidth), e.width_ft, 0.5);
            EXPECT_EQ(at(zeb1, q, BglRunway::kAltitude), e.altitude_m);
        }
        p += length;
    }
    EXPECT_EQ(runway, std::size(kRunways));

    // VORs: the frequency table leads each channel to its block; NDBs stand
    // behind their band index.
    const Bytes zeb3 = folder.read("REGION-zeb3.bgl");
    const std::int16_t low = s16(zeb3, BglHeader::kLowChannel), high = s16(zeb3, BglHeader::kHighChannel);
    std::size_t vor = 0;
    for (std::int16_t channel = low; channel <= high; ++channel) {
        const std::size_t entry = BglHeader::kSize + static_cast<std::size_t>(channel - low) * FrequencyEntry::kSize;
        const std::uint32_t block = u32(zeb3, entry + 1);
        if (block == 0) continue;
        ASSERT_LT(vor, std::size(kVors));
        const ExpectedBeacon& e = kVors[vor++];
        EXPECT_EQ(10800 + 5 * channel, e.frequency);
        const std::size_t q = past_band_index(zeb3, BglHeader::kSize + block);
        ASSERT_EQ(u8(zeb3, q), BglVor::kShortOpcode);
        EXPECT_NEAR(beacon_latitude(at(zeb3, q, BglVor::kLatitude)), e.at.latitude, kBeaconUnit / 2);
        EXPECT_NEAR(lon24(at(zeb3, q, BglVor::kLongitude)), e.at.longitude, kLon24Unit / 2);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(zeb3.data() + q + BglVor::kIdent.offset), 5), e.ident);
    }
    EXPECT_EQ(vor, std::size(kVors));
    std::size_t q = past_band_index(zeb3, u32(zeb3, BglHeader::kNdbSection));
    for (const ExpectedBeacon& e : kNdbs) {
        ASSERT_EQ(u8(zeb3, q), BglNdb::kOpcode);
        EXPECT_EQ(text::ndb_kilohertz(at(zeb3, q, BglNdb::kFrequency), at(zeb3, q, BglNdb::kFrequencyExt)),
                  std::to_string(e.frequency) + ".0 kHz");
        EXPECT_NEAR(beacon_latitude(at(zeb3, q, BglNdb::kLatitude)), e.at.latitude, kBeaconUnit / 2);
        EXPECT_NEAR(lon24(at(zeb3, q, BglNdb::kLongitude)), e.at.longitude, kLon24Unit / 2);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(zeb3.data() + q + BglNdb::kIdent.offset), 5), e.ident);
        q += BglNdb::kSize;
    }
}

// On the world's data as Debian ships it, when it is installed: the San
// Francisco Bay Area holds KSFO with its four runways and the SFO VOR on
// 115.80 MHz. Skipped where the data is not installed.
TEST(ZebimportWorldData, SanFranciscoBayAreaFromFlightgearData) {
    const std::string apt = "/usr/share/games/flightgear/Airports/apt.dat.gz";
    const std::string nav = "/usr/share/games/flightgear/Navaids/nav.dat.gz";
    if (!std::filesystem::exists(apt) || !std::filesystem::exists(nav))
        GTEST_SKIP() << "flightgear-data-base is not installed";
    TempFolder folder;
    const RunResult r = run_tool(folder, ZEB_ZEBIMPORT, {"--bounds", "37.2,-122.6,38.1,-121.7", apt, nav, "-o", "BAY.txt"});
    ASSERT_EQ(r.status, 0) << r.output;
    const Bytes bytes = folder.read("BAY.txt");
    const pkg::Package p = text::text_to_package(std::string(bytes.begin(), bytes.end()), "BAY.txt").package;
    const auto ksfo = std::find_if(p.airports.begin(), p.airports.end(), [](const pkg::Airport& a) { return a.ident.substr(0, 5) == "KSFO "; });
    ASSERT_NE(ksfo, p.airports.end());
    EXPECT_EQ(ksfo->runways.size(), 4u);
    EXPECT_NEAR(metre_latitude(ksfo->latitude), 37.619, 0.01);
    EXPECT_NEAR(lon32(ksfo->longitude), -122.375, 0.01);
    // 10L/28R: 11870 ft, heading 118° true.
    const bool has_28r = std::any_of(ksfo->runways.begin(), ksfo->runways.end(), [](const RunwayRecord& rw) {
        return std::abs(rw.length - 11870) < 30 && std::fabs(rw.field10 * kHeadingUnit - 118.0) < 1.0;
    });
    EXPECT_TRUE(has_28r);
    const auto sfo = std::find_if(p.vors.begin(), p.vors.end(), [](const pkg::Vor& v) { return v.ident.substr(0, 5) == "SFO  "; });
    ASSERT_NE(sfo, p.vors.end());
    EXPECT_EQ(sfo->frequency, 11580);
    EXPECT_EQ(std::string(sfo->name.c_str()), "SAN FRANCISCO");
}

}  // namespace
}  // namespace zeb::tools_test
