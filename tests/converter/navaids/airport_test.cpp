#include <gtest/gtest.h>

#include "converter/navaids/navaid_translators.hpp"
#include "tests/support/package_fixtures.hpp"
#include "tests/support/section_run.hpp"
#include "tests/support/test_support.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb {
namespace {

using testing::SectionRun;
using testing::concat;
using testing::exclusions;

// The fields the opening copies all distinct; the byte never read 0x77.
pkg::Airport airport(std::string ident, std::int32_t latitude, std::vector<pkg::Runway> runways = {}) {
    pkg::Airport a = testing::airport(std::move(ident), latitude, std::move(runways));
    a.longitude = 0x12345678;
    a.range = 0x9C;
    a.byte15 = 0x77;
    return a;
}

// Every field distinct, the bytes that are never read set to 0xEE.
pkg::Runway sample_runway() {
    pkg::Runway r;
    r.latitude = 0x01020304;
    r.longitude = 0x05060708;
    r.feet = 328;
    r.field10 = 0x0B0A;
    r.length = 2000;
    r.width = 30;
    r.byte16 = 0x11;
    r.byte17 = 0xEE;
    r.field18 = 0x1312;
    r.byte20 = 0x14;
    r.byte21 = 0xEE;
    r.a1 = 0x16;
    r.byte23 = 0xEE;
    r.a2 = 0x18;
    r.byte25 = 0xEE;
    // The low byte is zero while the whole value is not, so end block 1 must show the copy 00
    // beside the flag 05; e2 gives 07 and 05.
    r.e1 = 0x0100;
    r.e2 = 0x0007;
    r.d1 = 0;
    r.d2 = 100;
    return r;
}

// With no runway, 12 opening bytes, 6 fixed bytes and a runway block of 6 remain: 0x18 at byte 10
// is the whole length, 0x06 at byte 20 the block's, counting its own 4-byte heading and the
// closing 22 00.
TEST(AirportTranslator, AirportWithoutRunwaysWrites24Bytes) {
    SectionRun run(pkg::airport_bytes(airport("KSFO", 4500000)));
    translate_airport(run.c);
    EXPECT_EQ(run.scratch(), (Bytes{0x05, 0x20, 0xAA, 0x44, 0x00, 0x78, 0x56, 0x34, 0x12, 0x9C, 0x18, 0x00,
                                          0x74, 0x00, 0x0A, 0x00, 0x18, 0x00,  //
                                          0x0D, 0x00, 0x06, 0x00,              //
                                          0x22, 0x00}));
    EXPECT_EQ(run.c.out.scratch_count, 24);
    ASSERT_EQ(run.c.out.band_index.entries().size(), 1u);
    EXPECT_EQ(run.c.out.band_index.entries()[0].lo, 8400);
    EXPECT_TRUE(run.written().empty());
    EXPECT_TRUE(run.console().empty());
    EXPECT_TRUE(run.read_all_records());
}

// One runway adds 64 bytes to both lengths: 24 + 64 = 88 (0x58) and 6 + 64 = 70 (0x46). As the
// sample's fields differ, a swapped pair shows, such as byte 20, which goes out before byte 16 (14
// 11); neither 0x77 nor 0xEE may turn up.
TEST(AirportTranslator, RunwayRecordLayout) {
    SectionRun run(pkg::airport_bytes(airport("KSFO", 4500000, {sample_runway()})));
    translate_airport(run.c);
    EXPECT_EQ(run.scratch(),
              (Bytes{0x05, 0x20, 0xAA, 0x44, 0x00, 0x78, 0x56, 0x34, 0x12, 0x9C, 0x58, 0x00,  // opening, 88 bytes
                     0x74, 0x00, 0x0A, 0x00, 0x18, 0x00,                                      //
                     0x0D, 0x00, 0x46, 0x00,                                                  // runway block, 70
                     0x44, 0x00, 0x00, 0x00,                                                  //
                     0x04, 0x03, 0x02, 0x01,                                                  // latitude
                     0x07, 0x00,                                                              //
                     0x08, 0x07, 0x06, 0x05,                                                  // position
                     0x00, 0x00,                                                              //
                     0x64, 0x00,                                                              // 328 feet: 100 m
                     0x00, 0x00,                                                              //
                     0x0A, 0x0B,                                                              // runway bytes 10-11
                     0xD0, 0x07,                                                              // L
                     0x1E, 0x00,                                                              // W
                     0x14, 0x11,                                                              // bytes 20, 16
                     0x09, 0x00,                                                              //
                     0x12, 0x13,                                                              // bytes 18-19
                     0x00, 0x00,                                                              // D1
                     0x00, 0x00,                                                              //
                     0x64, 0x00,                                                              // D2
                     0x00, 0x00,                                                              //
                     0x16, 0x00, 0x05, 0x01, 0x22, 0x02, 0xA6, 0xFF, 0xD4, 0xFE, 0xF4, 0x01,  // end block 1
                     0x18, 0x07, 0x05, 0x01, 0x22, 0x02, 0x5A, 0x00, 0xC8, 0x00, 0xF4, 0x01,  // end block 2
                     0x22, 0x00}));
    EXPECT_EQ(run.c.out.scratch_count, 88);
    EXPECT_TRUE(run.read_all_records());
}

TEST(AirportTranslator, TwoRunwaysInPackageOrder) {
    pkg::Runway first = sample_runway(), second = sample_runway();
    first.latitude = 0x0A0A0A0A;
    second.latitude = 0x0B0B0B0B;
    SectionRun run(pkg::airport_bytes(airport("KSFO", 4500000, {first, second})));
    translate_airport(run.c);
    const Bytes& out = run.scratch();
    ASSERT_EQ(out.size(), 152u);
    EXPECT_EQ(load_u16le(out.data() + 10), 152);
    EXPECT_EQ(load_u16le(out.data() + 20), 134);  // 0x86 0x00
    EXPECT_EQ(load_u32le(out.data() + 22 + 4), 0x0A0A0A0Au);
    EXPECT_EQ(load_u32le(out.data() + 22 + 64 + 4), 0x0B0B0B0Bu);
    EXPECT_EQ(out[22 + 128], 0x22);
    EXPECT_EQ(run.c.out.scratch_count, 152);
    EXPECT_TRUE(run.read_all_records());
}

struct EndBlockCase {
    std::int16_t width, length, d1, d2;
    std::int16_t across1, along1, across2, along2;  // bytes 46-47, 48-49, 58-59, 60-61
};

class RunwayEndBlocks : public ::testing::TestWithParam<EndBlockCase> {};

// The expected numbers follow (-width) / 2 - 75 and width / 2 + 75 across, (-length) / 2 + 700 +
// d1 and length / 2 - 700 - d2 along. For width 30, length 2000, d1 0 and d2 100 that is -15 - 75
// = -90, 15 + 75 = 90, -1000 + 700 = -300 and 1000 - 700 - 100 = 200.
TEST_P(RunwayEndBlocks, ComputeInSixteenBits) {
    const EndBlockCase& e = GetParam();
    pkg::Runway r = sample_runway();
    r.width = e.width;
    r.length = e.length;
    r.d1 = e.d1;
    r.d2 = e.d2;
    SectionRun run(pkg::airport_bytes(airport("KSFO", 0, {r})));
    translate_airport(run.c);
    const std::uint8_t* runway = run.scratch().data() + 22;
    EXPECT_EQ(load_i16le(runway + 46), e.across1);
    EXPECT_EQ(load_i16le(runway + 48), e.along1);
    EXPECT_EQ(load_i16le(runway + 58), e.across2);
    EXPECT_EQ(load_i16le(runway + 60), e.along2);
    EXPECT_EQ(load_i16le(runway + 22), e.length);
    EXPECT_EQ(load_i16le(runway + 24), e.width);
    EXPECT_EQ(load_i16le(runway + 32), e.d1);
    EXPECT_EQ(load_i16le(runway + 36), e.d2);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RunwayEndBlocks,
    ::testing::Values(EndBlockCase{30, 2000, 0, 100, -90, -300, 90, 200},
                      EndBlockCase{45, 0, 0, 0, -97, 700, 97, -700},   // half of 45 is 22 both ways
                      EndBlockCase{-45, 0, 0, 0, -53, 700, 53, -700},
                      EndBlockCase{-1, 1, 0, 0, -75, 700, 75, -700},   // halves truncate toward zero
                      // -(-32768) stays -32768 in 16 bits.
                      EndBlockCase{-32768, 0, 0, 0, -16459, 700, -16309, -700},
                      EndBlockCase{0, -32768, 0, 0, -75, -15684, 75, -17084},
                      EndBlockCase{0, 0, 0, -32768, -75, 700, 75, 32068},
                      // Sums wrap: 16383 + 32767 + 700.
                      EndBlockCase{0, -32767, 32767, 0, -75, -15686, 75, -17083}),
    [](const ::testing::TestParamInfo<EndBlockCase>& case_info) {
        const EndBlockCase& e = case_info.param;
        return "width_" + testing::test_name_part(e.width) + "_length_" + testing::test_name_part(e.length) +
               "_d1_" + testing::test_name_part(e.d1) + "_d2_" + testing::test_name_part(e.d2);
    });

TEST(AirportTranslator, EndBlockFlagsLookAtAllSixteenBitsAndCopyTheLowByte) {
    const struct {
        std::uint16_t e;
        std::uint8_t copy, flag;
    } cases[] = {{0x0000, 0x00, 0}, {0x0001, 0x01, 5}, {0x0100, 0x00, 5}, {0x00FF, 0xFF, 5}, {0x1234, 0x34, 5}};
    // Bytes 41 and 42 belong to end block 1, bytes 53 and 54 to end block 2, twelve further on.
    // 0x0100 copies as 00 yet sets the flag, so deriving the flag from the copied byte would fail
    // here.
    for (const auto& c : cases) {
        pkg::Runway r = sample_runway();
        r.e1 = c.e;
        r.e2 = c.e;
        SectionRun run(pkg::airport_bytes(airport("KSFO", 0, {r})));
        translate_airport(run.c);
        const std::uint8_t* runway = run.scratch().data() + 22;
        EXPECT_EQ(runway[41], c.copy) << c.e;
        EXPECT_EQ(runway[42], c.flag) << c.e;
        EXPECT_EQ(runway[53], c.copy) << c.e;
        EXPECT_EQ(runway[54], c.flag) << c.e;
    }
}

TEST(AirportTranslator, FeetValueInMetres) {
    for (auto [feet, metres] : {std::pair<std::int16_t, std::int16_t>{328, 100}, {-4, -1}, {10000, 3048}}) {
        pkg::Runway r = sample_runway();
        r.feet = feet;
        SectionRun run(pkg::airport_bytes(airport("KSFO", 0, {r})));
        translate_airport(run.c);
        EXPECT_EQ(load_i16le(run.scratch().data() + 22 + 16), metres) << feet;
    }
}

struct ExclusionCase {
    std::string record;  // the identifier field as stored, up to six bytes
    const char* entry;   // as loaded: five characters
    bool excluded;
};

class AirportExclusion : public ::testing::TestWithParam<ExclusionCase> {};

TEST_P(AirportExclusion, ExcludedAirportWritesNothingAndConsumesItsRunways) {
    const ExclusionCase& e = GetParam();
    SectionRun run(pkg::airport_bytes(airport(e.record, 4500000, {sample_runway()})),
                          exclusions({.airports = {"KLAX ", e.entry}}));
    translate_airport(run.c);
    if (e.excluded) {
        // The message prints the record's own text, not the list entry.
        EXPECT_EQ(run.console(), "Excluding APT: " + e.record + "\n");
        EXPECT_EQ(run.c.airports.excluded, 1);
        EXPECT_TRUE(run.scratch().empty());
        EXPECT_EQ(run.c.out.scratch_count, 0);
        // An excluded airport must not open a band, or the index would point at a record that was
        // not written.
        EXPECT_TRUE(run.c.out.band_index.empty());
    } else {
        EXPECT_EQ(run.console(), "");
        EXPECT_EQ(run.c.airports.excluded, 0);
        EXPECT_EQ(run.scratch().size(), 88u);
    }
    // The runway must be read past even when its airport is excluded; left unread, its bytes would
    // be taken for the next airport.
    EXPECT_TRUE(run.read_all_records());
}

INSTANTIATE_TEST_SUITE_P(Identifiers, AirportExclusion,
                         ::testing::Values(ExclusionCase{"ABCD ", "abcd ", true},   // padded alike
                                           ExclusionCase{"abcd ", "ABCD ", true},
                                           ExclusionCase{"ABCD", "abcd ", false},   // ends at its NUL
                                           ExclusionCase{"ABCD", "ABCDE", false},
                                           ExclusionCase{"ABCDE", "ABCDE", true},
                                           ExclusionCase{"ABCDEF", "ABCDE", true}),  // five compared
                         [](const ::testing::TestParamInfo<ExclusionCase>& case_info) {
                             return testing::test_name_part(case_info.param.record) + "_entry_" +
                                    testing::test_name_part(case_info.param.entry);
                         });

// Exclusion takes effect before a runway count can be refused: 2000 runways would need 128024
// bytes, more than a 16-bit length holds, and a negative count is refused in an airport that is
// written, yet neither throws here.
TEST(AirportTranslator, ExcludedAirportsAreNeverRefused) {
    // Runway counts that an airport that is written could not have.
    pkg::Airport many = airport("KSFO ", 0, std::vector<pkg::Runway>(2000, sample_runway()));
    pkg::Airport negative = airport("KSFO ", 0);
    negative.runway_count = -5;  // no runways to skip
    // Both records share one input, so the second is found only if the first call passes exactly
    // its 2000 runways.
    SectionRun run(concat({pkg::airport_bytes(many), pkg::airport_bytes(negative)}),
                          exclusions({.airports = {"KSFO "}}));
    translate_airport(run.c);
    translate_airport(run.c);
    EXPECT_EQ(run.c.airports.excluded, 2);
    EXPECT_EQ(run.console(), "Excluding APT: KSFO \nExcluding APT: KSFO \n");
    EXPECT_TRUE(run.scratch().empty());
    EXPECT_TRUE(run.read_all_records());
}

TEST(AirportTranslator, RunwayCountsTheLengthFieldsCannotHoldAreRefused) {
    for (std::int16_t count : {std::int16_t{1024}, std::int16_t{-1}, std::int16_t{-32768}}) {
        pkg::Airport a = airport("KSFO", 0);
        a.runway_count = count;
        // A runway is 34 bytes in the package, so there is input for 1024 of them and the refusal
        // comes from the count, not from input running out. Written, they would need 24 + 65536 =
        // 65560 bytes, over the 65535 that the length at byte 10 can hold.
        SectionRun run(concat({pkg::airport_bytes(a), Bytes(34 * 1024)}));
        EXPECT_THROW(translate_airport(run.c), DamagedPackage) << count;
        // The count is refused before a byte is written, so no half airport is left in scratch.
        EXPECT_TRUE(run.scratch().empty()) << count;
    }
}

// The largest count accepted: 24 + 64 * 1023 = 65496 for the whole length and 6 + 64 * 1023 =
// 65478 for the block's, both within 65535.
TEST(AirportTranslator, ThousandTwentyThreeRunwaysStillFit) {
    SectionRun run(pkg::airport_bytes(airport("KSFO", 0, std::vector<pkg::Runway>(1023, sample_runway()))));
    translate_airport(run.c);
    ASSERT_EQ(run.scratch().size(), 65496u);
    EXPECT_EQ(load_u16le(run.scratch().data() + 10), 65496);
    EXPECT_EQ(load_u16le(run.scratch().data() + 20), 65478);
    EXPECT_TRUE(run.read_all_records());
}

TEST(AirportTranslator, OnlyTheAirportIsBandedAndANewBandGetsItsTerminatorFirst) {
    // B's runway lies far south, yet B stays in A's band; C leaves it.
    pkg::Runway south = sample_runway();
    south.latitude = -4500000;
    const pkg::Airport a = airport("A", 4500000), b = airport("B", 4505000, {south}), c = airport("C", -4500000);
    SectionRun run(concat({pkg::airport_bytes(a), pkg::airport_bytes(b), pkg::airport_bytes(c)}));
    for (int i = 0; i < 3; ++i) translate_airport(run.c);
    // A's 24 bytes, B's 88 with its runway, the terminator 00 at byte 112, and C's 24 from byte
    // 113.
    ASSERT_EQ(run.scratch().size(), 24u + 88u + 1u + 24u);
    EXPECT_EQ(run.scratch()[24], 0x05);
    EXPECT_EQ(run.scratch()[112], 0x00);
    EXPECT_EQ(run.scratch()[113], 0x05);
    EXPECT_EQ(run.c.out.scratch_count, 137);
    EXPECT_TRUE(run.read_all_records());

    // The section as the driver puts it together: the index is 19 bytes, so
    // A lies at 147 and C, behind its terminator at 259, at 260.
    run.c.out.write_band_index(128);
    // Must follow the index: the scratch bytes go right behind it, and the index's offsets count
    // from 128, where the index itself starts, so A's offset 19 leads to 147.
    run.c.out.copy_scratch();
    const Bytes out = run.written();
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 19),
              (Bytes{0x15, 0xD0, 0x20, 0x5F, 0x22, 0x13, 0x00, 0x00, 0x00,  // A and B from 147
                     0x15, 0x50, 0xDC, 0xDF, 0xDD, 0x84, 0x00, 0x00, 0x00,  // C: 260 - 128 = 132
                     0x00}));
    EXPECT_EQ(Bytes(out.begin() + 19, out.end()), run.scratch());
}

// One band makes one entry of 9 bytes and a closing 00, so the airport lies 10 (0x0A) from the
// start of the index. The two zeros after the scratch bytes are written by the test itself.
TEST(AirportTranslator, SectionWithOneBandHasIndexOffsetTen) {
    SectionRun run(pkg::airport_bytes(airport("KSFO", 4500000)));
    translate_airport(run.c);
    run.c.out.write_band_index(128);
    run.c.out.copy_scratch();
    run.c.out.output->write_zeros(2);
    EXPECT_EQ(run.written(), (Bytes{0x15, 0xD0, 0x20, 0x5F, 0x22, 0x0A, 0x00, 0x00, 0x00, 0x00,             //
                                      0x05, 0x20, 0xAA, 0x44, 0x00, 0x78, 0x56, 0x34, 0x12, 0x9C, 0x18, 0x00,  //
                                      0x74, 0x00, 0x0A, 0x00, 0x18, 0x00, 0x0D, 0x00, 0x06, 0x00, 0x22, 0x00,  //
                                      0x00, 0x00}));
}

}  // namespace
}  // namespace zeb
