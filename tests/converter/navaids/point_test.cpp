#include <gtest/gtest.h>

#include "converter/navaids/navaid_translators.hpp"
#include "tests/support/section_run.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb {
namespace {

using testing::concat;
using testing::SectionRun;
using testing::exclusions;

pkg::Point point(std::uint8_t type, std::int32_t latitude, std::uint8_t spare = 0x55) {
    pkg::Point p;
    p.type = type;
    p.byte1 = spare;
    p.body0 = 0xB0;
    p.latitude = latitude;
    p.body4 = {0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9};
    return p;
}

// The type, then the ten body bytes; the second byte is never written.
Bytes written_point(const pkg::Point& p) {
    const Bytes r = pkg::point_bytes(p);
    return concat({{r[0]}, Bytes(r.begin() + 2, r.end())});
}

Bytes records_of(std::initializer_list<pkg::Point> points) {
    Bytes out;
    for (const pkg::Point& p : points) append_bytes(out, pkg::point_bytes(p));
    return out;
}

constexpr std::uint32_t kSectionStart = 2000;

TEST(PointTranslator, WritesTheTypeAndTheBodyAsRead) {
    const pkg::Point a = point(0x00, 0x123456), b = point(0x00, 0x123456, 0xAA), c = point(0xFF, 0x123456);
    SectionRun run(records_of({a, b, c}), {}, kSectionStart);
    for (int i = 0; i < 3; ++i) translate_point(run.c);
    const Bytes first{0x00, 0xB0, 0x56, 0x34, 0x12, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9};
    EXPECT_EQ(written_point(a), first);
    // a and b differ only in their second byte.
    EXPECT_EQ(run.scratch(), concat({first, first, written_point(c)}));
    EXPECT_EQ(run.c.out.scratch_count, 33);
    EXPECT_EQ(run.console(), "");
    EXPECT_TRUE(run.written().empty());
    EXPECT_TRUE(run.read_all_records());
}

TEST(PointTranslator, NewBandWritesItsTerminatorFirst) {
    // Keys 0, 399, 400, 399: the first record of the section writes 11
    // bytes, one in the same band 11, each one leaving the band 12.
    const pkg::Point a = point(1, 255), b = point(2, 102399), c = point(3, 102400), d = point(4, 102399);
    SectionRun run(records_of({a, b, c, d}), {}, kSectionStart);
    for (int i = 0; i < 4; ++i) translate_point(run.c);
    EXPECT_EQ(run.scratch(),
              concat({written_point(a), written_point(b), {0x00}, written_point(c), {0x00}, written_point(d)}));
    EXPECT_EQ(run.c.out.scratch_count, 46);
    EXPECT_TRUE(run.c.out.staging.empty());
    ASSERT_EQ(run.c.out.band_index.entries().size(), 3u);
    EXPECT_EQ(run.c.out.band_index.entries()[0].offset, static_cast<std::int32_t>(kSectionStart) - 1);
    EXPECT_EQ(run.c.out.band_index.entries()[1].offset, static_cast<std::int32_t>(kSectionStart) + 22);
    EXPECT_EQ(run.c.out.band_index.entries()[2].offset, static_cast<std::int32_t>(kSectionStart) + 34);
}

TEST(PointTranslator, SouthernLatitudesUseTheUnsignedKey) {
    // FF FF FF is key 0 (band 0); -86016 is key 65200 and 00 FF FF (-256)
    // key 65535, which share the top band.
    SectionRun run(records_of({point(1, -1), point(2, -86016), point(3, -256)}), {}, kSectionStart);
    for (int i = 0; i < 3; ++i) translate_point(run.c);
    ASSERT_EQ(run.c.out.band_index.entries().size(), 2u);
    EXPECT_EQ(run.c.out.band_index.entries()[0].lo, 0);
    EXPECT_EQ(run.c.out.band_index.entries()[1].lo, 65200);
    EXPECT_EQ(run.scratch().size(), 11u + 12u + 11u);
}

}  // namespace
}  // namespace zeb
