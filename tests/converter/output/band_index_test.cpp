#include "converter/output/band_index.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/memory_folder.hpp"

namespace zeb {
namespace {

using testing::MemorySink;

struct Band {
    std::uint16_t lo;
    std::uint16_t hi;
    bool operator==(const Band&) const = default;
};

struct OpenCase {
    std::string name;
    std::vector<std::uint16_t> keys;
    std::vector<bool> opened_later_band;  // what open() returns for each key
    std::vector<Band> bands;
};

class BandOpening : public ::testing::TestWithParam<OpenCase> {};

TEST_P(BandOpening, ComparesWithTheLastBandOnly) {
    const OpenCase& c = GetParam();
    BandIndex index;
    std::vector<bool> results;
    std::int32_t position = 128;
    for (std::uint16_t key : c.keys) {
        results.push_back(index.open(key, position));
        position += 20;
    }
    EXPECT_EQ(results, c.opened_later_band);
    std::vector<Band> bands;
    for (const BandEntry& e : index.entries()) bands.push_back({e.lo, e.hi()});
    EXPECT_EQ(bands, c.bands);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BandOpening,
    ::testing::Values(
        OpenCase{"Edges", {0, 399, 400}, {false, false, true}, {{0, 399}, {400, 799}}},
        OpenCase{"Falling", {800, 799, 400, 399}, {false, true, false, true}, {{800, 1199}, {400, 799}, {0, 399}}},
        OpenCase{"Alternating", {0, 400, 0, 400}, {false, true, true, true},
                 {{0, 399}, {400, 799}, {0, 399}, {400, 799}}},
        OpenCase{"EarlierBandNotSearched", {0, 400, 399}, {false, true, true}, {{0, 399}, {400, 799}, {0, 399}}},
        OpenCase{"Southern", {56747, 56400, 56799, 56800}, {false, false, false, true},
                 {{56400, 56799}, {56800, 57199}}},
        // The top band's bound does not fit 16 bits: hi is written as 63, but
        // its keys stay together.
        OpenCase{"TopBandStaysTogether", {65200, 65535, 65300}, {false, false, false}, {{65200, 63}}},
        OpenCase{"IntoAndOutOfTheTopBand", {65199, 65200, 0, 63}, {false, true, true, false},
                 {{64800, 65199}, {65200, 63}, {0, 399}}}),
    [](const ::testing::TestParamInfo<OpenCase>& test) { return test.param.name; });

TEST(BandIndex, FirstBandRecordsThePositionBeforeItsRecordLaterBandsTheirTerminator) {
    BandIndex index;
    index.open(5, 128);
    index.open(500, 200);
    index.open(600, 230);  // same band: no entry
    ASSERT_EQ(index.entries().size(), 2u);
    EXPECT_EQ(index.entries()[0].offset, 127);
    EXPECT_EQ(index.entries()[1].offset, 200);
}

TEST(BandIndex, SingleBandGetsOffsetTenAndTheIndexEmpties) {
    Bytes file;
    MemorySink out("f", &file);
    BandIndex index;
    index.open(8789, 128);
    index.write(out, 128);
    EXPECT_EQ(file, (Bytes{0x15, 0xD0, 0x20, 0x5F, 0x22, 0x0A, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(index.empty());
    index.write(out, 128);
    EXPECT_EQ(file.size(), 10u);
}

TEST(BandIndex, OffsetsAreCorrectedForTheIndexSize) {
    // Two airports of 24 bytes from 128: the second band's terminator was
    // predicted at 152. The index is 19 bytes, so the first record lies at
    // 147 (offset 19) and the second band's record at 172 (offset 44).
    Bytes file;
    MemorySink out("f", &file);
    BandIndex index;
    index.open(8789, 128);
    index.open(56747, 152);
    index.write(out, 128);
    EXPECT_EQ(file, (Bytes{0x15, 0xD0, 0x20, 0x5F, 0x22, 0x13, 0x00, 0x00, 0x00,  //
                           0x15, 0x50, 0xDC, 0xDF, 0xDD, 0x2C, 0x00, 0x00, 0x00,  //
                           0x00}));
}

TEST(BandIndex, BaseZeroCountsFromTheSectionItself) {
    Bytes file;
    MemorySink out("f", &file);
    BandIndex index;
    index.open(100, 0);
    index.write(out, 0);
    EXPECT_EQ(file, (Bytes{0x15, 0x00, 0x00, 0x8F, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x00}));
}

TEST(BandIndex, ShiftMovesOffsetsToTheSectionStart) {
    // An NDB section starting at 1000: its first record was predicted at 1000.
    Bytes file;
    MemorySink out("f", &file);
    BandIndex index;
    index.open(0, 1000);
    index.shift(-(1000 - 128));
    index.write(out, 128);
    EXPECT_EQ(file, (Bytes{0x15, 0x00, 0x00, 0x8F, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x00}));
}

TEST(BandIndex, TopBandBoundsAreWrittenAsSixteenBitWords) {
    Bytes file;
    MemorySink out("f", &file);
    BandIndex index;
    index.open(65535, 128);
    index.write(out, 128);
    EXPECT_EQ(file, (Bytes{0x15, 0xB0, 0xFE, 0x3F, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00}));
}

TEST(BandIndex, EmptyIndexWritesNothingNotEvenItsEnd) {
    Bytes file;
    MemorySink out("f", &file);
    BandIndex index;
    index.write(out, 128);
    EXPECT_TRUE(file.empty());
    EXPECT_EQ(out.position(), 0u);
}

TEST(BandIndex, GrowsBeyondSixtyFourBands) {
    // 65 bands of 9-byte records with alternating keys; band i's terminator
    // was predicted at 128 + 10 i. The index is 65 * 9 + 1 = 586 bytes.
    Bytes file;
    MemorySink out("f", &file);
    BandIndex index;
    for (int i = 0; i < 65; ++i) index.open(static_cast<std::uint16_t>(i % 2 ? 400 : 0), 128 + 10 * i);
    ASSERT_EQ(index.entries().size(), 65u);
    index.write(out, 128);
    ASSERT_EQ(file.size(), 586u);
    EXPECT_EQ(load_i32le(file.data() + 5), 586);              // first band: right behind the index
    EXPECT_EQ(load_i32le(file.data() + 64 * 9 + 5), 1227);    // 10 * 64 + 587
    EXPECT_EQ(load_u16le(file.data() + 64 * 9 + 1), 0);
    EXPECT_EQ(file[64 * 9], 0x15);
    EXPECT_EQ(file.back(), 0x00);
}

}  // namespace
}  // namespace zeb
