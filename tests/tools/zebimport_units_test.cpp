// zebimport's pieces: the conversions into the package's units, the
// region, the CSV rows, the line reader, and the runway rules of the
// OurAirports runways that lack their ends.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>

#include "tests/support/test_support.hpp"
#include "tools/zebimport/csv_rows.hpp"
#include "tools/zebimport/import_run.hpp"
#include "tools/zebimport/package_mapping.hpp"
#include "tools/zebimport/record_units.hpp"
#include "tools/zebimport/region.hpp"
#include "tools/zebimport/source_lines.hpp"
#include "tools/zebimport/words.hpp"

namespace zeb::import {
namespace {

// The expected words show the layout: the bcd word holds the hundreds, tens and ones of the
// kilohertz, while the extension holds the thousands in its high four bits and the tenths in its
// low four. So 1625.5 gives 0x0625 and 0x15. The value is rounded to tenths before it is split,
// which lets 199.96 carry into 0x0200 with no tenths.
TEST(ZebimportUnits, NdbFrequenciesAsTheirBcdWords) {
    const struct {
        double khz;
        std::uint16_t bcd;
        std::uint8_t extension;
    } cases[] = {
        {362, 0x0362, 0x00},     {415.5, 0x0415, 0x05}, {1625.5, 0x0625, 0x15},
        {9999.9, 0x0999, 0x99},  {190, 0x0190, 0x00},   {199.96, 0x0200, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.khz);
        const std::optional<NdbFrequencyWords> w = ndb_frequency_of(c.khz);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->bcd, c.bcd);
        EXPECT_EQ(w->extension, c.extension);
    }
    // Both ends of the range are refused after rounding: 9999.96 becomes 10000.0, a fifth whole
    // digit for which the words have no room.
    for (const double off : {-0.1, 9999.96, 10000.0, 12000.0}) EXPECT_FALSE(ndb_frequency_of(off)) << off;
}

TEST(ZebimportUnits, HeadingsRangesAndFeetRoundToTheirFields) {
    EXPECT_EQ(heading_units_of(0), 0x0000);
    EXPECT_EQ(heading_units_of(90), 0x4000);
    EXPECT_EQ(heading_units_of(180), 0x8000);
    EXPECT_EQ(heading_units_of(359.999), 0x0000);  // the nearest unit is the full turn
    EXPECT_EQ(heading_units_of(118.0), 0x53E9);    // 21481.2 units
    EXPECT_EQ(ndb_range_of(25), 23);               // 46300 m in 2048-metre units
    EXPECT_EQ(ndb_range_of(0), 1);
    EXPECT_EQ(ndb_range_of(1000), 255);
    EXPECT_EQ(feet_of(2579.5), 2580);
    EXPECT_EQ(feet_of(-12.5), -13);
    EXPECT_EQ(feet_of(40000), 32767);
    EXPECT_EQ(metres_of_feet(328), 100);
    EXPECT_EQ(hundredths_of_megahertz(115.8), 11580);
    EXPECT_EQ(hundredths_of_megahertz(117.95), 11795);
    EXPECT_EQ(hundredths_of_megahertz(115.849), 11585);  // to the nearest, not down
    EXPECT_EQ(hundredths_of_megahertz(115.844), 11584);
}

// The text has to be a number to its last character, so "12abc" and "0x10" fail instead of giving
// 12 and 0. "1e999" is refused because it overflows a double. A leading zero does not mean octal.
TEST(ZebimportUnits, NumbersAreFiniteDecimalsOnly) {
    EXPECT_EQ(number("-122.375"), -122.375);
    EXPECT_EQ(number("+010.5"), 10.5);
    for (const char* bad : {"", "nan", "inf", "-inf", "1e999", "12abc", "0x10", "1,5"}) EXPECT_FALSE(number(bad)) << bad;
    // A NaN has no integer value to round to, so the conversions need an answer of their own for
    // it: zero feet, and no frequency.
    EXPECT_EQ(feet_of(std::nan("")), 0);
    EXPECT_FALSE(ndb_frequency_of(std::nan("")));
}

TEST(ZebimportUnits, RegionsAndTheMeridian) {
    const Region plain = *parse_region("44,9,46,11").region;
    EXPECT_TRUE(plain.contains({45, 10}));
    EXPECT_TRUE(plain.contains({44, 9}));  // the edges belong to it
    EXPECT_TRUE(plain.contains({46, 11}));
    EXPECT_TRUE(plain.contains({45, 11}));
    // A region of one latitude is a line, and a region all the same.
    const std::optional<Region> line = parse_region("45.005,9,45.005,11").region;
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->contains({45.005, 10}));
    EXPECT_FALSE(line->contains({45.006, 10}));
    EXPECT_FALSE(plain.contains({45, 11.01}));
    EXPECT_FALSE(plain.contains({46.01, 10}));
    const Region across = *parse_region("49,179.9,51,-179.9").region;
    EXPECT_TRUE(across.contains({50, 179.95}));
    EXPECT_TRUE(across.contains({50, -179.95}));
    EXPECT_TRUE(across.contains({50, 180}));
    EXPECT_FALSE(across.contains({50, 0}));
    EXPECT_FALSE(across.contains({50, 179.8}));
    for (const char* bad : {"", "1,2,3,4,5", "a,b,c,d", "1,2,3,", "91,0,92,1", "0,181,1,182", "1e999,0,1,1"})
        EXPECT_FALSE(parse_region(bad).region) << bad;
}

TEST(ZebimportUnits, CsvRowsWithQuotes) {
    std::vector<std::string> fields;
    bool open = false;
    split_csv_line(R"(1,"a, b","say ""hi""",,x)", fields, open);
    EXPECT_FALSE(open);
    EXPECT_EQ(fields, (std::vector<std::string>{"1", "a, b", "say \"hi\"", "", "x"}));

    // The first row spans two physical lines because its quoted field holds a line feed, so the
    // line number is 2 after one row. The second row's quote is still open when the file ends: the
    // row is returned with the flag set, and the call after it reports the end.
    testing::TempFolder folder;
    folder.write_text("rows.csv", "1,\"two\nlines\",3\n4,\"open");
    SourceLines lines(folder.file("rows.csv"));
    ASSERT_TRUE(next_csv_row(lines, fields, open));
    EXPECT_EQ(fields, (std::vector<std::string>{"1", "two\nlines", "3"}));
    EXPECT_EQ(lines.line_number(), 2u);
    ASSERT_TRUE(next_csv_row(lines, fields, open));
    EXPECT_TRUE(open);
    EXPECT_FALSE(next_csv_row(lines, fields, open));
}

// Plain and gzipped files give the same lines, CR LF or LF, with or without
// a last line end.
TEST(ZebimportUnits, LinesOfPlainAndGzippedFiles) {
    testing::TempFolder folder;
    const std::string text = "first\r\nsecond\n\nlast";
    folder.write_text("plain.txt", text);
    gzFile gz = gzopen(folder.file("packed.gz").c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    gzwrite(gz, text.data(), static_cast<unsigned>(text.size()));
    // Closing writes out the compressed data still held in memory, so it has to succeed before the
    // file is read back.
    ASSERT_EQ(gzclose(gz), Z_OK);
    for (const char* name : {"plain.txt", "packed.gz"}) {
        SCOPED_TRACE(name);
        SourceLines lines(folder.file(name));
        std::vector<std::string> got;
        while (const auto l = lines.next()) got.emplace_back(*l);
        EXPECT_EQ(got, (std::vector<std::string>{"first", "second", "", "last"}));
        EXPECT_EQ(lines.line_number(), 4u);
    }
    EXPECT_THROW(SourceLines(folder.path()), SourceError);  // a folder is no file
}

// A runway that a source gives without its ends stands at its airport,
// heads as its designator says and is as long as the source says; one with
// ends and a heading of its own keeps that heading.
TEST(ZebimportMapping, RunwaysWithoutTheirEnds) {
    ImportRun run({}, stderr);
    ImportedAirport a;
    a.ident = "ZZAA";
    a.position = {45, 10};
    a.elevation_ft = 500;
    ImportedRunway without_ends;
    without_ends.length_ft = 3000;
    without_ends.width_ft = 100;
    without_ends.heading_from_name = 90;
    ImportedRunway own_heading;
    // The ends lie due north of one another, so a heading computed from them would be 0. The 2.5
    // given here therefore shows in the result which source won.
    own_heading.end1 = Position{45.0, 10.0};
    own_heading.end2 = Position{45.01, 10.0};
    own_heading.heading_true = 2.5;
    own_heading.elevation_ft = 620;
    a.runways = {without_ends, own_heading};
    run.add_airport(a);
    const MappedPackage m = map_package(run);
    ASSERT_EQ(m.package.airports.size(), 1u);
    const auto& r = m.package.airports[0].runways;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].latitude, m.package.airports[0].latitude);
    EXPECT_EQ(r[0].longitude, m.package.airports[0].longitude);
    EXPECT_EQ(r[0].field10, 0x4000);
    EXPECT_EQ(r[0].length, 3000);
    // The first runway has no elevation of its own and takes the 500 feet of its airport; the
    // second keeps its 620.
    EXPECT_EQ(r[0].feet, 500);
    EXPECT_EQ(r[1].field10, heading_units_of(2.5));
    EXPECT_EQ(r[1].length, 3648);  // from the ends, 0.01° of latitude
    EXPECT_EQ(r[1].feet, 620);
    EXPECT_EQ(m.package.airports[0].ident, "ZZAA ");
}

// A character outside ASCII becomes one question mark however many bytes it has: two for the
// first, three for the last. The flag is set back before each call, so that a true left from the
// call before can't satisfy the next check.
TEST(ZebimportMapping, TextsOutsideAsciiAndTooLong) {
    bool changed = false;
    EXPECT_EQ(printable_ascii("Z\xC3\xBCrich \xE2\x82\xAC", changed), "Z?rich ?");
    EXPECT_TRUE(changed);
    changed = false;
    EXPECT_EQ(printable_ascii("\xFC\xFE plain", changed), "?? plain");  // bytes that are no UTF-8: one each
    EXPECT_TRUE(changed);
    changed = false;
    EXPECT_EQ(printable_ascii("ZULU", changed), "ZULU");
    EXPECT_FALSE(changed);

    ImportRun run({}, stderr);
    ImportedBeacon b;
    b.kind = BeaconKind::ndb;
    b.ident = "ABCDEFG";
    b.name = "A NAME OF MORE THAN TWENTY-FOUR CHARACTERS";
    b.frequency = 362;
    run.add_beacon(b);
    const MappedPackage m = map_package(run);
    ASSERT_EQ(m.package.ndbs.size(), 1u);
    // Idents are cut to five characters and names to 24, and each cut is counted once for its
    // record.
    EXPECT_EQ(m.package.ndbs[0].ident, "ABCDE");
    EXPECT_EQ(m.package.ndbs[0].name, "A NAME OF MORE THAN TWEN");
    EXPECT_EQ(m.counts.idents_cut, 1u);
    EXPECT_EQ(m.counts.names_cut, 1u);
}

}  // namespace
}  // namespace zeb::import
