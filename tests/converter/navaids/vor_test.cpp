#include <gtest/gtest.h>

#include <algorithm>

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

pkg::Vor vor(std::string ident, std::int16_t frequency, std::int32_t latitude = 2250000, std::uint16_t shape = 0,
             std::uint32_t h = 0) {
    pkg::Vor v = testing::vor(ident, frequency, latitude, shape, h);
    // The bytes that are only copied all distinct.
    v.byte0 = 0xA0;
    v.field1 = 0xA2A1;
    v.byte3 = 0xA3;
    v.longitude = -0x4D4E50;  // B0 B1 B2
    v.bytes10 = {0xB3, 0xB4, 0xB5, 0xB6};
    for (std::size_t i = 0; i < v.bytes46.size(); ++i) v.bytes46[i] = static_cast<std::uint8_t>(0xC0 + i);
    return v;
}

// The VOR section of a package whose lowest and highest frequencies are
// 11000 and 11300 (channels 40 to 100): the records start behind the
// 61-entry frequency table, at 128 + 305 = 433.
constexpr std::uint32_t kBlockStart = 433;

Bytes vor_records(const std::vector<pkg::Vor>& vors) {
    Bytes records;
    for (const pkg::Vor& v : vors) append_bytes(records, pkg::vor_bytes(v));
    return records;
}

struct VorSection : SectionRun {
    explicit VorSection(const std::vector<pkg::Vor>& vors, ExclusionLists lists = {})
        : SectionRun(vor_records(vors), std::move(lists), kBlockStart) {
        c.beacons.low_channel = 40;
        c.beacons.high_channel = 100;
    }
};

// What the driver does after the last VOR.
void close_last_block(SectionRun& run) {
    run.c.out.write_band_index(128);
    run.c.out.stage_byte(0x00);
    run.c.out.flush_staging();
}

Bytes short_record(const pkg::Vor& v) {
    const Bytes r = pkg::vor_bytes(v);
    return concat({{0x04}, Bytes(r.begin(), r.begin() + 43)});
}

Bytes long_record(const pkg::Vor& v, std::uint32_t h_after) {
    Bytes r = pkg::vor_bytes(v);
    r[1] = r[2] = 0;
    store_u24le(r.data() + 43, h_after);
    return concat({{0x05}, Bytes(r.begin(), r.begin() + 53)});
}

TEST(VorTranslator, ShortRecordIsStagedUnchanged) {
    const pkg::Vor v = vor("SFO", 11000, 2250000, 0, 4500000);
    VorSection run({v});
    translate_vor(run.c);
    EXPECT_EQ(run.c.out.staging, short_record(v));
    EXPECT_EQ(run.c.out.staging.size(), 44u);
    EXPECT_EQ(run.c.out.staging[2], 0xA1);  // bytes 1-2 kept
    EXPECT_TRUE(run.written().empty());     // the first VOR closes no block
    EXPECT_EQ(run.c.beacons.frequency_table.entry(40), static_cast<std::int32_t>(kBlockStart));
    EXPECT_EQ(run.c.beacons.last_vor_frequency, 11000);
    ASSERT_EQ(run.c.out.band_index.entries().size(), 1u);
    EXPECT_EQ(run.c.out.band_index.entries()[0].offset, static_cast<std::int32_t>(kBlockStart) - 1);
    EXPECT_EQ(run.console(), "");
    EXPECT_TRUE(run.read_all_records());
}

TEST(VorTranslator, LongRecordClearsBytesOneAndTwoAndDropsFrequencyAndShape) {
    const pkg::Vor v = vor("SFO", 11000, 2250000, 1, 2250001);
    VorSection run({v});
    translate_vor(run.c);
    EXPECT_EQ(run.c.out.staging, long_record(v, 2250001));
    EXPECT_EQ(run.c.out.staging.size(), 54u);
    EXPECT_EQ(run.c.out.staging.back(), 0xC6);  // record byte 52
}

struct ThresholdCase {
    std::int32_t latitude;  // U, read back as unsigned 24 bits
    std::uint32_t h;
    std::uint32_t h_after;
};

class VorThreshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(VorThreshold, HalvesHWhenTheQuotientIsBelowPointEightFive) {
    const ThresholdCase& t = GetParam();
    const pkg::Vor v = vor("SFO", 11000, t.latitude, 0x0100, t.h);
    VorSection run({v});
    translate_vor(run.c);
    ASSERT_EQ(run.c.out.staging.size(), 54u);
    EXPECT_EQ(load_u24le(run.c.out.staging.data() + 44), t.h_after);
}

INSTANTIATE_TEST_SUITE_P(Values, VorThreshold,
                         ::testing::Values(ThresholdCase{2250000, 4500000, 2250000},  // 20 AA 44 to 10 55 22
                                           ThresholdCase{2250000, 2647059, 1323529},  // just below 0.85
                                           ThresholdCase{2250000, 2647058, 2647058},  // just above
                                           ThresholdCase{2250000, 2250001, 2250001},
                                           ThresholdCase{17, 20, 20},  // exactly 0.85
                                           // 00 00 80 reads as 8388608: 0.5
                                           ThresholdCase{-8388608, 16777215, 8388607},
                                           // F0 AA DD reads as 14527216: 1.18, not negative
                                           ThresholdCase{-2250000, 12277216, 12277216},
                                           ThresholdCase{2250000, 0, 0},  // H = 0 stays 0
                                           ThresholdCase{0, 0, 0}, ThresholdCase{0, 7, 3}),
                         [](const ::testing::TestParamInfo<ThresholdCase>& case_info) {
                             return "latitude_" + testing::test_name_part(case_info.param.latitude) + "_h_" +
                                    testing::test_name_part(case_info.param.h);
                         });

TEST(VorTranslator, FrequencyChangeClosesTheBlock) {
    const pkg::Vor a = vor("AAA", 11000), b = vor("BBB", 11000), c = vor("CCC", 11300);
    VorSection run({a, b, c});
    translate_vor(run.c);
    translate_vor(run.c);
    EXPECT_TRUE(run.written().empty());
    translate_vor(run.c);

    // Block 1 at 433: its index (first record at 443, offset 315), the two
    // VORs, then 0x00. Block 2's index goes at 532.
    const Bytes block1 = concat({{0x15, 0xD0, 0x20, 0x5F, 0x22, 0x3B, 0x01, 0x00, 0x00, 0x00},
                                 short_record(a), short_record(b), {0x00}});
    EXPECT_EQ(run.written(), block1);
    EXPECT_EQ(run.c.beacons.frequency_table.entry(40), 433);
    EXPECT_EQ(run.c.beacons.frequency_table.entry(100), 532);
    EXPECT_EQ(run.c.out.staging, short_record(c));

    close_last_block(run);
    EXPECT_EQ(run.written(), concat({block1,
                                       {0x15, 0xD0, 0x20, 0x5F, 0x22, 0x9E, 0x01, 0x00, 0x00, 0x00},  // 542 - 128
                                       short_record(c), {0x00}}));
    EXPECT_TRUE(run.read_all_records());
}

TEST(VorTranslator, ReturningFrequencyOpensAnotherBlockThatTheTableDoesNotReach) {
    const pkg::Vor a = vor("AAA", 11000), b = vor("BBB", 11300), c = vor("CCC", 11000);
    VorSection run({a, b, c});
    for (int i = 0; i < 3; ++i) translate_vor(run.c);
    close_last_block(run);
    // Three blocks of 10 + 44 + 1 bytes each.
    ASSERT_EQ(run.written().size(), 3u * 55u);
    EXPECT_EQ(run.c.beacons.frequency_table.entry(40), 433);
    EXPECT_EQ(run.c.beacons.frequency_table.entry(100), 488);
    EXPECT_EQ(load_i32le(run.written().data() + 110 + 5), 543 + 10 - 128);
}

TEST(VorTranslator, AVorOfFrequencyZeroHasABlockOfItsOwn) {
    // Were 0 taken as "no block open", the VOR on 110.00 MHz would join the
    // block of the VOR on 0, and the table would lead to both on 110.00 MHz.
    const pkg::Vor zero = vor("ZERO", 0), a = vor("AAA", 11000), b = vor("BBB", 0), first = vor("FIRST", 0);
    VorSection bench({first, zero, a, b});
    for (int i = 0; i < 4; ++i) translate_vor(bench.c);
    close_last_block(bench);
    // Blocks of 10 + 44 + 44 + 1, 10 + 44 + 1 and 10 + 44 + 1 bytes: the first
    // VOR opens a block and closes none, a frequency change after 0 closes.
    const Bytes out = bench.written();
    ASSERT_EQ(out.size(), 99u + 55u + 55u);
    EXPECT_EQ(bench.c.beacons.frequency_table.entry(40), static_cast<std::int32_t>(kBlockStart) + 99);
    EXPECT_EQ(Bytes(out.begin() + 99 + 10, out.begin() + 99 + 54), short_record(a));
    EXPECT_EQ(out[99 + 54], 0x00);
    EXPECT_TRUE(bench.read_all_records());
}

TEST(VorTranslator, ExcludedVorNeitherOpensNorClosesABlock) {
    ExclusionLists lists = exclusions({.vors = {"xyz  ", "bbb  "}});
    const pkg::Vor a = vor("AAA", 11000), b = vor("BBB  ", 11300), c = vor("CCC", 11000, -2250000);
    VorSection run({a, b, c}, std::move(lists));
    for (int i = 0; i < 3; ++i) translate_vor(run.c);
    // The message shows the list entry as loaded, not the record's text.
    EXPECT_EQ(run.console(), "Excluding VOR: bbb  \n");
    EXPECT_EQ(run.c.beacons.excluded_vors, 1);
    EXPECT_TRUE(run.written().empty());
    EXPECT_EQ(run.c.beacons.frequency_table.entry(100), -1);
    EXPECT_EQ(run.c.beacons.last_vor_frequency, 11000);
    EXPECT_EQ(run.c.out.staging, concat({short_record(a), {0x00}, short_record(c)}));
    EXPECT_TRUE(run.read_all_records());
}

TEST(VorTranslator, ExcludedVorIsNeverRefused) {
    ExclusionLists lists = exclusions({.vors = {"BAD  "}});
    VorSection run({vor("BAD  ", 20000), vor("BAD  ", -32768)}, std::move(lists));
    EXPECT_NO_THROW(translate_vor(run.c));
    EXPECT_NO_THROW(translate_vor(run.c));
    EXPECT_EQ(run.c.beacons.excluded_vors, 2);
    EXPECT_TRUE(run.read_all_records());
}

TEST(VorTranslator, ChannelOutsideTheFrequencyTableIsConvertedWithAWarning) {
    const std::pair<std::int16_t, bool> cases[] = {
        {10796, false}, {10800, false}, {11799, false},  // channels 0, 0 and 199
        {10795, true},  {11800, true},  {0, true},      {-32768, true}, {32767, true},
    };
    for (auto [frequency, warned] : cases) {
        SectionRun run(pkg::vor_bytes(vor("SFO", frequency)));
        run.c.beacons.low_channel = -32768;
        run.c.beacons.high_channel = 32767;
        translate_vor(run.c);
        EXPECT_EQ(run.c.out.staging.size(), 44u) << frequency;
        EXPECT_EQ(run.warnings().find("zeb2bgl: VOR SFO on "), warned ? 0u : std::string::npos)
            << frequency << ": " << run.warnings();
        EXPECT_EQ(run.console(), "") << frequency;
        // Only channels 0 to 199 have entries.
        for (int channel = 0; channel < FrequencyTable::kChannels; ++channel)
            EXPECT_EQ(run.c.beacons.frequency_table.entry(channel) >= 0, !warned && channel == frequency_channel(frequency))
                << frequency << ", channel " << channel;
    }
    // A negative frequency in MHz keeps its sign.
    const std::pair<std::int16_t, const char*> shown[] = {
        {-5, "-0.05"}, {-32768, "-327.68"}, {0, "0.00"}, {-1234, "-12.34"}, {32767, "327.67"}};
    for (auto [frequency, megahertz] : shown) {
        SectionRun run(pkg::vor_bytes(vor("NEG", frequency)));
        translate_vor(run.c);
        EXPECT_EQ(run.warnings(), std::string("zeb2bgl: VOR NEG on ") + megahertz +
                                            " MHz lies outside the package's frequency range; "
                                            "the frequency table cannot lead to it\n");
    }
}

TEST(VorTranslator, ChannelOutsideThePackagesRangeIsConvertedWithOneWarning) {
    for (std::int16_t frequency : {std::int16_t{11500}, std::int16_t{10996}, std::int16_t{10800}}) {
        VorSection run({vor("XYZ", frequency)});
        translate_vor(run.c);
        const std::string& text = run.warnings();
        EXPECT_EQ(run.console(), "") << frequency;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << frequency << ": " << text;
        EXPECT_EQ(text.back(), '\n') << frequency;
        EXPECT_NE(text.find("XYZ"), std::string::npos) << frequency << ": " << text;
        EXPECT_EQ(run.c.out.staging.size(), 44u) << frequency;
    }
    // The line names the record's own frequency, not its channel's.
    VorSection run({vor("XYZ", 11502)});
    translate_vor(run.c);
    EXPECT_EQ(run.warnings(),
              "zeb2bgl: VOR XYZ on 115.02 MHz lies outside the package's frequency range; "
              "the frequency table cannot lead to it\n");
}

TEST(VorTranslator, FrequencyOutsideTheRangeOnAnInsideChannelIsSilent) {
    // 11301 and 11303 lie above the highest frequency 11300 and 11004
    // between its steps, but all on channels 100 and 40.
    VorSection run({vor("AAA", 11301), vor("BBB", 11004), vor("CCC", 11303)});
    for (int i = 0; i < 3; ++i) translate_vor(run.c);
    EXPECT_EQ(run.console(), "");
    EXPECT_EQ(run.warnings(), "");
}

TEST(VorTranslator, BlockGrowsBeyondTheOld64000BytesAnd64Bands) {
    // 1500 VORs of one frequency alternating between two bands: 1500 bands,
    // 1500 * 44 + 1499 = 67499 staged bytes.
    std::vector<pkg::Vor> vors;
    for (int i = 0; i < 1500; ++i) vors.push_back(vor("V", 11000, i % 2 ? -2250000 : 2250000));
    vors.push_back(vor("END", 11300));
    VorSection run(vors);
    for (int i = 0; i < 1501; ++i) translate_vor(run.c);

    const Bytes out = run.written();
    ASSERT_EQ(out.size(), 13501u + 67499u + 1u);
    // The last band's index entry leads to its VOR: the file position of
    // record i is 433 + 13501 + 45 i.
    const std::uint8_t* last_entry = out.data() + 1499 * 9;
    EXPECT_EQ(last_entry[0], 0x15);
    EXPECT_EQ(load_i32le(last_entry + 5), 81261);
    const std::size_t record = 81261 + 128 - kBlockStart;
    EXPECT_EQ(out[record - 1], 0x00);
    EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(record), out.begin() + static_cast<std::ptrdiff_t>(record) + 44),
              short_record(vors[1499]));
    EXPECT_EQ(run.c.beacons.frequency_table.entry(100), static_cast<std::int32_t>(kBlockStart + out.size()));
}

TEST(VorTranslator, BlockOfSeveralMegabytesComesOutInOrderBehindItsIndex) {
    // 60000 VORs of one frequency in 30 bands of 2000: 2.6 MB staged.
    std::vector<pkg::Vor> vors;
    for (int i = 0; i < 60000; ++i) {
        pkg::Vor v = vor(std::to_string(i), 11000, (i / 2000) % 2 ? -2250000 : 2250000);
        vors.push_back(v);
    }
    vors.push_back(vor("END", 11300));
    VorSection run(vors);
    for (std::size_t i = 0; i < vors.size(); ++i) translate_vor(run.c);

    Bytes expected_records;
    for (int i = 0; i < 60000; ++i) {
        if (i > 0 && i % 2000 == 0) expected_records.push_back(0x00);
        append_bytes(expected_records, short_record(vors[static_cast<std::size_t>(i)]));
    }
    const Bytes out = run.written();
    constexpr std::size_t kIndex = 30 * 9 + 1;
    ASSERT_EQ(out.size(), kIndex + expected_records.size() + 1);
    EXPECT_TRUE(Bytes(out.begin() + kIndex, out.end() - 1) == expected_records);
    EXPECT_EQ(out.back(), 0x00);
    // Each band's index entry leads to its first VOR.
    for (std::size_t band = 0; band < 30; ++band) {
        const std::size_t at = static_cast<std::size_t>(load_i32le(out.data() + 9 * band + 5)) + 128 - kBlockStart;
        ASSERT_LT(at + 44, out.size());
        EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(at), out.begin() + static_cast<std::ptrdiff_t>(at) + 44),
                  short_record(vors[band * 2000]))
            << band;
    }
    EXPECT_EQ(run.c.out.staging, short_record(vors.back()));
    EXPECT_EQ(run.c.beacons.frequency_table.entry(100), static_cast<std::int32_t>(kBlockStart + out.size()));
}

}  // namespace
}  // namespace zeb
