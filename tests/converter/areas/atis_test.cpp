#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/areas/area_sections.hpp"
#include "tests/converter/areas/area_run.hpp"

namespace zeb::testing {
namespace {

using namespace std::string_literals;

pkg::Atis atis(std::int32_t latitude, std::string text, std::array<std::uint8_t, 4> codes = {1, 2, 3, 4}) {
    pkg::Atis a;
    a.field0 = 0x1122;
    a.latitude = latitude;
    a.field5 = 0x33445566;
    a.codes = codes;
    a.text = std::move(text);
    return a;
}

Bytes atis_package(const std::vector<pkg::Atis>& entries, std::optional<std::int16_t> count = {}) {
    Bytes out;
    append_i16le(out, count ? *count : static_cast<std::int16_t>(entries.size()));
    for (const pkg::Atis& a : entries) append_bytes(out, pkg::atis_bytes(a));
    return out;
}

// An entry whose codes are all set and whose text ends in its NUL comes out
// as 0x04 and the package's bytes.
Bytes unchanged(const pkg::Atis& entry) { return concat({{0x04}, pkg::atis_bytes(entry)}); }

TEST(OppositeCode, TurnsTheDialHalfWayAndSwapsTheTopBits) {
    const std::vector<std::pair<int, int>> cases = {
        {9, 27}, {27, 9}, {18, 36}, {36, 18}, {0, 18}, {45, 27}, {63, 9},
        {73, 155},   // top bits 1 become 2
        {137, 91},   // top bits 2 become 1
        {201, 27},   // top bits 3 become 0
        {128, 82}, {255, 9},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(opposite_code(static_cast<std::uint8_t>(code)), expected) << code;
}

TEST(TranslateAtis, FillsTheCodesLeftAtZero) {
    struct Case {
        std::array<std::uint8_t, 4> in, out;
    };
    const std::vector<Case> cases = {
        {{9, 0, 0, 0}, {9, 27, 27, 9}},
        {{73, 0, 0, 0}, {73, 155, 155, 73}},
        {{201, 0, 0, 0}, {201, 27, 27, 9}},
        {{0, 0, 0, 0}, {0, 18, 18, 36}},
        {{18, 0, 0, 0}, {18, 36, 36, 18}},
        // The fourth code is the opposite of the second as it stands.
        {{9, 5, 0, 0}, {9, 5, 27, 23}},
        {{9, 0, 0, 7}, {9, 27, 27, 7}},
        {{0, 1, 2, 3}, {0, 1, 2, 3}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.in));
        AreaRun run(pkg::atis_bytes(atis(0, "ABC\0"s, test.in)));
        translate_atis(run.c);
        ASSERT_EQ(run.c.out.staging.size(), 20u);
        EXPECT_EQ(Bytes(run.c.out.staging.begin() + 12, run.c.out.staging.begin() + 16),
                  Bytes(test.out.begin(), test.out.end()));
    }
}

TEST(TranslateAtis, StagesTheRecordAndItsText) {
    AreaRun run(pkg::atis_bytes(atis(0, "ABC\0"s)));
    run.c.out.scratch_count = -500;
    translate_atis(run.c);
    const Bytes expected = {0x04, 0x22, 0x11, 0x00, 0x00, 0x00, 0x66, 0x55, 0x44, 0x33,
                            0x14, 0x00, 0x01, 0x02, 0x03, 0x04, 'A',  'B',  'C',  0x00};
    EXPECT_EQ(run.c.out.staging, expected);
    EXPECT_EQ(run.c.out.scratch_count, -500);
    EXPECT_TRUE(run.read_all_records());
}

TEST(TranslateAtis, TheTextEndsAtItsFirstNulOrGetsOne) {
    struct Case {
        const char* name;
        std::string text;  // as stored, L - 16 bytes
        std::string staged;
    };
    const std::string long_text(299, 'T');
    const std::vector<Case> cases = {
        {"bytes after the NUL are dropped", "ABC\0XXXX"s, "ABC\0"s},
        {"a text without a NUL gets one", "ABCD", "ABCD\0"s},
        {"L = 16: no text bytes", "", "\0"s},
        {"L = 17: a lone NUL", "\0"s, "\0"s},
        {"beyond 200 bytes, with its NUL", long_text + '\0', long_text + '\0'},
        {"beyond 200 bytes, without one", long_text + 'T', long_text + "T\0"s},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const pkg::Atis entry = atis(0, test.text);
        AreaRun run(pkg::atis_bytes(entry));
        translate_atis(run.c);
        const Bytes record = pkg::atis_bytes(entry);
        const Bytes head = concat({{0x04}, Bytes(record.begin(), record.begin() + 15)});
        EXPECT_EQ(run.c.out.staging, concat({head, Bytes(test.staged.begin(), test.staged.end())}));
        EXPECT_TRUE(run.read_all_records());
    }
}

TEST(TranslateAtis, TheLongestLengthStagesBeyond64000Bytes) {
    AreaRun run(pkg::atis_bytes(atis(0, std::string(65535 - 16, 'Z'))));
    translate_atis(run.c);
    ASSERT_EQ(run.c.out.staging.size(), 65536u);
    EXPECT_EQ(load_u16le(run.c.out.staging.data() + 10), 65535);
    EXPECT_EQ(run.c.out.staging[65534], 'Z');
    EXPECT_EQ(run.c.out.staging[65535], 0x00);
    EXPECT_TRUE(run.read_all_records());
}

TEST(TranslateAtis, LengthsBelow16AreRefused) {
    for (int length : {0, 1, 15}) {
        SCOPED_TRACE(length);
        pkg::Atis entry = atis(0, "");
        entry.length = static_cast<std::uint16_t>(length);
        AreaRun run(pkg::atis_bytes(entry));
        EXPECT_THROW(translate_atis(run.c), DamagedPackage);
    }
}

TEST(TranslateAtis, APackageEndingInsideTheTextIsShort) {
    pkg::Atis entry = atis(0, "ABCDEFGHIJ");
    entry.length = 40;
    AreaRun run(pkg::atis_bytes(entry));
    EXPECT_THROW(translate_atis(run.c), ShortRead);
}

constexpr std::uint32_t kAtisStart = 132;  // behind an empty geo-area section

TEST(AtisSection, NoEntriesGiveFourZeros) {
    for (int count : {0, -3}) {
        SCOPED_TRACE(count);
        AreaRun run(atis_package({}, static_cast<std::int16_t>(count)), kAtisStart);
        run_atis_section(run.c);
        EXPECT_EQ(run.written(), (Bytes{0x00, 0x00, 0x00, 0x00}));
        EXPECT_EQ(run.c.zeb4.u32(BglHeader::kAtisSection), 0u);
        EXPECT_EQ(run.console(), std::to_string(count) + " ATIS entries\n");
        EXPECT_TRUE(run.read_all_records());
    }
}

TEST(AtisSection, OneBandHasOffset10) {
    // Latitude 2250000 has key 8789, in the band 8400 to 8799; 1280 units
    // further north is still inside it.
    const pkg::Atis first = atis(2250000, "ABC\0"s), second = atis(2251280, "WXYZ\0"s);
    AreaRun run(atis_package({first, second}), kAtisStart);
    run_atis_section(run.c);
    const Bytes index = {0x15, 0xD0, 0x20, 0x5F, 0x22, 0x0A, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(run.written(), concat({index, unchanged(first), unchanged(second), {0x00, 0x00, 0x00, 0x00}}));
    EXPECT_EQ(run.c.zeb4.u32(BglHeader::kAtisSection), kAtisStart);
    EXPECT_EQ(run.console(), "2 ATIS entries\n");
    EXPECT_TRUE(run.read_all_records());
}

TEST(AtisSection, EachChangeOfBandOpensABandBehindATerminator) {
    // Keys 0, 539, 0 and -539 (65536 - 539 = 64997): four bands, in package order.
    const pkg::Atis a = atis(0, "ABC\0"s), b = atis(138000, "DEF\0"s), c = atis(0, "GHI\0"s),
                    d = atis(-138000, "JKL\0"s);
    AreaRun run(atis_package({a, b, c, d}), kAtisStart);
    run_atis_section(run.c);
    const Bytes index = {
        0x15, 0x00, 0x00, 0x8F, 0x01, 37, 0x00, 0x00, 0x00,  // 0 to 399
        0x15, 0x90, 0x01, 0x1F, 0x03, 58, 0x00, 0x00, 0x00,  // 400 to 799
        0x15, 0x00, 0x00, 0x8F, 0x01, 79, 0x00, 0x00, 0x00,  // 0 to 399 again
        0x15, 0x20, 0xFD, 0xAF, 0xFE, 100, 0x00, 0x00, 0x00, // 64800 to 65199
        0x00,
    };
    EXPECT_EQ(run.written(), concat({index, unchanged(a), {0x00}, unchanged(b), {0x00}, unchanged(c), {0x00},
                                     unchanged(d), {0x00, 0x00, 0x00, 0x00}}));
}

TEST(AtisSection, MoreThan64BandsAndBeyond64000Bytes) {
    // 70 entries of 17 bytes in alternating bands, then two of 40001 bytes.
    std::vector<pkg::Atis> entries;
    for (int i = 0; i < 70; ++i) entries.push_back(atis(i % 2 == 0 ? 0 : 138000, "\0"s));
    entries.push_back(atis(138000, std::string(39984, 'Q')));
    entries.push_back(atis(138000, std::string(39984, 'R')));
    AreaRun run(atis_package(entries), kAtisStart);
    run_atis_section(run.c);

    const Bytes out = run.written();
    const std::size_t index = 9 * 70 + 1;
    ASSERT_EQ(out.size(), index + 70 * 17 + 69 + 2 * 40001 + 1 + 3);
    for (std::size_t i = 0; i < 70; ++i) {
        const std::uint8_t* record = out.data() + 9 * i;
        ASSERT_EQ(record[0], 0x15) << i;
        ASSERT_EQ(load_u16le(record + 1), i % 2 == 0 ? 0 : 400) << i;
        ASSERT_EQ(load_u32le(record + 5), index + 18 * i) << i;
        ASSERT_EQ(out[index + 18 * i], 0x04) << i;
    }
    EXPECT_EQ(out[index - 1], 0x00);
    const std::size_t last = index + 70 * 17 + 69 + 40001;
    EXPECT_EQ(out[last], 0x04);
    EXPECT_EQ(out[last + 16], 'R');
    // The last text's NUL, the section's 0x00 and its three closing zeros.
    EXPECT_EQ(Bytes(out.end() - 6, out.end()), (Bytes{'R', 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST(AtisSection, ASectionBeyondAMebibyteComesOutWhole) {
    // 17 records of 65535 bytes, staged beyond what the staging buffer keeps
    // in memory, all in one band.
    std::vector<pkg::Atis> entries;
    for (int i = 0; i < 17; ++i)
        entries.push_back(atis(2250000 + i, std::string(65518, static_cast<char>('a' + i)) + '\0'));
    AreaRun run(atis_package(entries), kAtisStart);
    run_atis_section(run.c);

    Bytes expected = {0x15, 0xD0, 0x20, 0x5F, 0x22, 0x0A, 0x00, 0x00, 0x00, 0x00};
    for (const pkg::Atis& entry : entries) append_bytes(expected, unchanged(entry));
    append_bytes(expected, Bytes{0x00, 0x00, 0x00, 0x00});
    ASSERT_EQ(expected.size(), 10u + 17 * 65535 + 4);
    EXPECT_TRUE(run.written() == expected);
    EXPECT_TRUE(run.read_all_records());
}

}  // namespace
}  // namespace zeb::testing
