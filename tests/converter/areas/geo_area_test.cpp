#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "converter/areas/area_sections.hpp"
#include "tests/converter/areas/area_run.hpp"

namespace zeb::testing {
namespace {

Bytes geo_area_package(const std::vector<pkg::GeoArea>& areas, std::optional<std::int16_t> count = {}) {
    Bytes out;
    append_i16le(out, count ? *count : static_cast<std::int16_t>(areas.size()));
    for (const pkg::GeoArea& a : areas) append_bytes(out, pkg::geo_area_bytes(a));
    return out;
}

// An area whose header bytes and entries all differ; the package's offset
// field and the first two bytes of every entry hold values to be discarded.
pkg::GeoArea area(std::uint8_t seed, int entries) {
    pkg::GeoArea a;
    a.field0 = static_cast<std::uint16_t>(0x0A00 + seed);
    a.offset = 0xDEADBEEF;
    for (std::size_t i = 0; i < a.name.size(); ++i) a.name[i] = static_cast<std::uint8_t>(seed + 0x10 + i);
    for (int e = 0; e < entries; ++e) {
        pkg::GeoEntry entry;
        for (std::size_t i = 0; i < entry.data.size(); ++i)
            entry.data[i] = static_cast<std::uint8_t>(seed * 16 + e * 64 + 2 + i);
        entry.field0 = 0xFFFF;
        a.entries.push_back(entry);
    }
    return a;
}

// 0x01, then the area's header with its entries' offset.
Bytes area_record(const pkg::GeoArea& a, std::uint32_t offset) {
    Bytes out;
    append_u8(out, 0x01);
    append_u16le(out, a.field0);
    append_u32le(out, offset);
    append_bytes(out, a.name);
    return out;
}

// The area's entries, each 0x03 0x3C 0x00 and the rest of the entry, then 0x00.
Bytes entry_list(const pkg::GeoArea& a) {
    Bytes out;
    for (const auto& entry : a.entries) {
        append_bytes(out, Bytes{0x03, 0x3C, 0x00});
        append_bytes(out, entry.data);
    }
    append_u8(out, 0x00);
    return out;
}

TEST(GeoAreaSection, NoAreasGiveFourZeros) {
    AreaRun run(geo_area_package({}));
    run_geo_area_section(run.c);
    EXPECT_EQ(run.written(), (Bytes{0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(run.console(), "0 Geo Areas\n");
    EXPECT_TRUE(run.read_all_records());
}

TEST(GeoAreaSection, OneAreaWithTwoEntries) {
    const pkg::GeoArea a = area(1, 2);
    AreaRun run(geo_area_package({a}));
    run_geo_area_section(run.c);
    const Bytes out = run.written();
    ASSERT_EQ(out.size(), 157u);  // 32 + 1 + 121 + 3
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 7), (Bytes{0x01, 0x01, 0x0A, 0x21, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(out.begin() + 33, out.begin() + 36), (Bytes{0x03, 0x3C, 0x00}));
    EXPECT_EQ(Bytes(out.begin() + 93, out.begin() + 96), (Bytes{0x03, 0x3C, 0x00}));
    EXPECT_EQ(out, concat({area_record(a, 33), {0x00}, entry_list(a), {0x00, 0x00, 0x00}}));
    EXPECT_EQ(run.console(), "1 Geo Areas\n");
    EXPECT_TRUE(run.read_all_records());
}

TEST(GeoAreaSection, TwoAreasWithOneEntryAndNone) {
    const pkg::GeoArea first = area(1, 1), second = area(2, 0);
    AreaRun run(geo_area_package({first, second}));
    run_geo_area_section(run.c);
    const Bytes out = run.written();
    EXPECT_EQ(load_u32le(out.data() + 3), 65u);
    EXPECT_EQ(load_u32le(out.data() + 35), 126u);
    ASSERT_EQ(out.size(), 65u + 61 + 1 + 3);
    EXPECT_EQ(out[125], 0x00);  // the first list's end
    EXPECT_EQ(out[126], 0x00);  // the second area's lone 0x00
    EXPECT_EQ(out, concat({area_record(first, 65), area_record(second, 126), {0x00}, entry_list(first),
                           entry_list(second), {0x00, 0x00, 0x00}}));
    EXPECT_EQ(run.console(), "2 Geo Areas\n");
}

TEST(GeoAreaSection, MoreThan21AreasAndNegativeEntryCounts) {
    std::vector<pkg::GeoArea> areas;
    for (int i = 0; i < 25; ++i) areas.push_back(area(static_cast<std::uint8_t>(i), i == 3 ? 1 : 0));
    areas[7].entry_count = -2;  // no entries
    AreaRun run(geo_area_package(areas));
    run_geo_area_section(run.c);

    Bytes expected;
    std::uint32_t offset = 32 * 25 + 1;
    for (const pkg::GeoArea& a : areas) {
        append_bytes(expected, area_record(a, offset));
        offset += a.entry_count ? 1 : static_cast<std::uint32_t>(60 * a.entries.size() + 1);
    }
    append_u8(expected, 0x00);
    for (const pkg::GeoArea& a : areas) append_bytes(expected, a.entry_count ? Bytes{0x00} : entry_list(a));
    append_bytes(expected, Bytes{0x00, 0x00, 0x00});
    EXPECT_EQ(run.written(), expected);
    EXPECT_EQ(load_u32le(run.written().data() + 32 * 24 + 3), 801u + 60 + 24);  // the last area
    EXPECT_TRUE(run.read_all_records());
}

TEST(GeoAreaSection, EmptiesTheStagingBufferAndTheBandIndexForTheAtisSection) {
    AreaRun run(geo_area_package({area(1, 1)}));
    run.c.out.stage_byte(0x77);
    run.c.out.band_index.open(1000, 5);
    run_geo_area_section(run.c);
    EXPECT_TRUE(run.c.out.staging.empty());
    EXPECT_TRUE(run.c.out.band_index.empty());
    EXPECT_EQ(load_u32le(run.written().data() + 3), 33u);
}

TEST(GeoAreaSection, APackageEndingInsideAnEntryIsShort) {
    Bytes package = geo_area_package({area(1, 2)});
    package.resize(2 + 31 + 2 + 59 + 30);
    AreaRun run(package);
    EXPECT_THROW(run_geo_area_section(run.c), ShortRead);
    EXPECT_TRUE(run.written().empty());
}

}  // namespace
}  // namespace zeb::testing
