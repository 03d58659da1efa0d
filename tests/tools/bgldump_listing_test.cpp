// bgldump's listing of files the converter writes: the records at their
// offsets with their decoded fields, for packages whose layout the format's
// rules fix, and no problem for any file the converter writes.
#include <gtest/gtest.h>

#include "tests/robustness/feature_packages.hpp"
#include "tests/support/package_fixtures.hpp"
#include "tests/tools/converted_files.hpp"
#include "tools/bgldump/bgl_dump.hpp"

namespace zeb::tools_test {
namespace {

// Builds small packages, converts them and searches the text of bgl::dump_bgl for the expected
// lines, while the problems found in the same pass must come out empty. The expected offsets
// follow from adding up record sizes from the end of the 128-byte header, so a changed size moves
// every later line of that file. Where a position or a last digit is left open, a test searches
// for fragments instead of using expect_listing. The summary form is compared whole, and the last
// test runs both forms over the feature packages.
bgl::DumpResult dump(const Bytes& bytes, bool summary = false) { return bgl::dump_bgl(bytes, "T.bgl", summary); }

// Every line must stand in the listing, and the check must find nothing.
void expect_listing(const Bytes& file, const std::vector<std::string>& lines) {
    const bgl::DumpResult r = dump(file);
    // The added newline pins the end of a line, but nothing pins its start or the order of the
    // lines, so an expected line may also match as the tail of a longer one.
    for (const std::string& line : lines)
        EXPECT_NE(r.text.find(line + "\n"), std::string::npos) << line << "\n" << r.text;
    EXPECT_EQ(bgl::problem_lines("T.bgl", r.problems), "");
}

TEST(BgldumpListing, PackageWithoutRecords) {
    const ConvertedFiles f = convert(pkg::Package{});
    expect_listing(f.zeb1,
                   {"header, file 1 (airports and scenery objects)", "        46  object section         130",
                    "        58  airport section        128", "       128  00     2  end of the airport section",
                    "no object section: header offset 46 holds 130, the end of the file"});
    // The single table entry takes bytes 128 to 132, which puts the one byte of the empty VOR
    // section at 133. The absent NDB section shows as 0 in the header.
    expect_listing(f.zeb3, {"        22  low channel            0 (108.00 MHz)", "        78  NDB section            0",
                            "       128  01     5  channel 0 (108.00 MHz): no VORs", "no VOR records",
                            "       133  00     1  end of the empty VOR section"});
    expect_listing(
        f.zeb4, {"       128  00     1  end of the geo-area table", "       129  00     3  end of the geo-area section",
                 "ATIS section at 132, empty (header offset 74 holds 0)",
                 "       132  00     4  end of the empty ATIS section"});
}

TEST(BgldumpListing, AirportWithTwoRunways) {
    pkg::Package p;
    pkg::Airport a;
    a.ident = "KSFO ";
    // Key 8789 falls in the band of 400 keys that starts at 8400.
    a.latitude = 4500000;  // 40.4929137 degrees, key 8789
    pkg::Runway r;
    r.feet = 328;
    // A full turn is 65536 steps: 0x2E39 is 11833, and 11833 * 360 / 65536 gives 65.00.
    r.field10 = 0x2E39;  // 65 degrees true
    r.width = 30;
    r.length = 2000;
    r.d2 = 100;
    // Two runways of 64 bytes follow the block opening at 156, so they fill 160 to 287. The block
    // length is 4 + 128 + 2 = 134, and the airport's is 12 + 6 + 134 = 152, which ends it at 290.
    a.runways = {r, r};
    p.airports = {a};
    const ConvertedFiles f = convert(p);
    expect_listing(
        f.zeb1, {"       128  15     9  band 1: keys 8400 to 8799 (38.70° to 40.54°), first record at 10 + 128 = 138",
                 "       137  00     1  end of the band index",
                 "       138  05    12  airport: latitude 4500000 (40.492914°), longitude 0 (0.000000°), range 0 km, "
                 "length 152",
                 "       150  74     6  fixed sequence", "       156  0D     4  runway block: length 134",
                 "       288  22     2  end of the runway block", "       290  00     2  end of the airport section"});
    const std::string text = dump(f.zeb1).text;
    // Cutting the text here keeps earlier lines from satisfying the fields below. If the runway
    // line is absent, find returns npos and substr throws, which fails the test.
    const std::string runway = text.substr(text.find("       160  44    64  runway:"));
    for (const char* field : {"altitude 100 m", "heading 65.00° true (field10 0x2E39)", "length 2000 ft (610 m), width 30 ft (9 m)", "d1 0, d2 100",
                              "flag 0 at -90, -300;", "flag 0 at 90, 200\n"})
        EXPECT_NE(runway.find(field), std::string::npos) << field << "\n" << runway;
    EXPECT_EQ(dump(f.zeb1, true).text,
              "T.bgl: file 1 (airports and scenery objects), 292 bytes\n"
              "  airport section at 128: 1 band, 1 airport, 2 runways\n");
}

// The text holds a five-character ident, padded with blanks, and then the name; the listing shows
// the two apart.
pkg::Vor short_vor(std::int16_t frequency) { return testing::vor("SFO  SAN FRANCISCO", frequency); }

TEST(BgldumpListing, FrequencyTableLeadsToEachChannelsFirstBlock) {
    pkg::Package p;
    p.vor_frequencies.lowest = 11000;
    p.vor_frequencies.highest = 11300;
    // The order matters: the first two share a block, and the last, back on 110.00 MHz after
    // another channel, opens a third one. Block 1 takes 10 + 2 * 44 + 1 = 99 bytes from 433 to
    // 531, and block 2 takes 55 from 532, so block 3 starts at 587. The table holds one entry for
    // each channel, which leads to the first block, so nothing leads to block 3.
    p.vors = {short_vor(11000), short_vor(11000), short_vor(11300), short_vor(11000)};
    const ConvertedFiles f = convert(p);
    // 61 table entries end at 433; each block is its band index (10 bytes),
    // its records and a 0x00.
    expect_listing(f.zeb3,
                   {"       128  01     5  channel 40 (110.00 MHz): block at 305 + 128 = 433",
                    "       133  01     5  channel 41 (110.05 MHz): no VORs",
                    "       428  01     5  channel 100 (113.00 MHz): block at 404 + 128 = 532",
                    "VOR block 1 at 433, channel 40 (110.00 MHz)",
                    "       433  15     9  band 1: keys 0 to 399 (0.00° to 1.84°), first record at 315 + 128 = 443",
                    "       531  00     1  end of VOR block 1", "VOR block 2 at 532, channel 100 (113.00 MHz)",
                    "VOR block 3 at 587: no frequency table entry leads here",
                    "       597  04    44  short VOR \"SFO  \" \"SAN FRANCISCO\": latitude 0 (0.000000°), "
                    "longitude 0 (0.000000°), byte0 0x00, field1 0x0000, byte3 0x00, bytes10 00 00 00 00"});
}

TEST(BgldumpListing, LongVorNdbAndPointRecords) {
    pkg::Package p;
    p.vor_frequencies.lowest = p.vor_frequencies.highest = 11300;
    pkg::Vor v = short_vor(11300);
    // This shape is listed as a long VOR of 54 bytes, where the short one takes 44.
    v.shape = 1;
    v.latitude = 2250000;
    v.h = 4500000;  // halved by the threshold test: 2250000 / 4500000 < 0.85
    p.vors = {v};
    pkg::Ndb n;
    n.frequency = 0x0269;  // BCD 269 kHz; 1000 kHz and 500 Hz from the extension
    n.frequency_ext = 0x15;
    n.latitude = 2250000;
    n.longitude = -2097152;  // -45 degrees
    n.altitude = 16;
    // The listing turns 80 into 163.8 km, about 2.05 km a unit.
    n.range = 80;
    n.ident = "HWD  ";
    n.name = "HAYWARD";
    p.ndbs = {n};
    pkg::Point zero, other;
    zero.type = 0x00;
    other.type = 0x09;
    other.latitude = 256;  // key 1, the same band as key 0
    // The first three bytes are a little-endian 24-bit number: 0xE00000 less 0x1000000 is
    // -2097152.
    other.body4 = {0x00, 0x00, 0xE0, 0x01, 0x02, 0x03};  // -45 degrees, then three bytes copied
    // A record of type 0x00 starts with the same byte that ends a block's records. Standing first
    // and last in the band, both must still be read as records.
    p.points = {zero, other, zero};
    const ConvertedFiles f = convert(p);
    const bgl::DumpResult r = dump(f.zeb3);
    EXPECT_EQ(bgl::problem_lines("T.bgl", r.problems), "");
    for (const char* text :
         {"  05    54  long VOR \"SFO  \" \"SAN FRANCISCO\": latitude 2250000 (40.4929", ", h 2250000, bytes46 ",
          "  04    42  NDB \"HWD  \" \"HAYWARD\": 1269.5 kHz, latitude 2250000 (40.4929",
          "longitude -2097152 (-45.000000°), altitude 16 m, range 80 (163.8 km)\n",
          "band 1: keys 8400 to 8799 (38.70° to 40.54°)", "  00    11  point record of type 0x00: latitude 0",
          "  09    11  point record of type 0x09: latitude 256 (0.0046",
          "longitude -2097152 (-45.000000°), body0 0x00, bytes9 01 02 03\n"})
        EXPECT_NE(r.text.find(text), std::string::npos) << text << "\n" << r.text;
}

TEST(BgldumpListing, GeoAreasAtisAndObjectGrid) {
    pkg::Package p;
    pkg::GeoArea one, none;
    one.entries.resize(1);
    // The table takes 2 * 32 + 1 bytes, so the first entry list starts at 193. Its 60-byte entry
    // and end byte lead to 254, where the area without entries still has a list of one end byte.
    p.geo_areas = {one, none};
    pkg::Atis atis;
    // The low 24 bits, 0x400000, are a quarter turn; the high byte 0xAB appears on its own as
    // byte8.
    atis.field5 = 0xAB400000;  // 90 degrees east, then a byte copied
    // The listing shows these codes as 9 27 27 9, so the expected line differs from the input.
    atis.codes = {9, 0, 0, 0};
    atis.text = std::string("ABC") + '\0';  // L = 20
    p.atis = {atis};
    // Object offsets count from the section start at 130. Two index records of 7 bytes and an end
    // byte make 15, and three cells of 10 bytes with their end byte lead on to 46. The second row
    // has no cells, as the summary's 2 rows and 3 cells show.
    pkg::SceneryObject box;  // one grid row, columns 1 to 3
    box.lower_latitude = 37.61;
    box.upper_latitude = 37.61;
    box.lower_longitude = 0.05;
    box.upper_longitude = 0.15;
    p.objects = {box};
    const ConvertedFiles f = convert(p);
    expect_listing(f.zeb4,
                   {"       128  01    32  geo area \"\": field0 0x0000, entries at 65 + 128 = 193",
                    "       160  01    32  geo area \"\": field0 0x0000, entries at 126 + 128 = 254",
                    "       193  03    60  geo-area entry \"\": size 60",
                    "       253  00     1  end of the entry list of geo area 1",
                    "       254  00     1  end of the entry list of geo area 2",
                    "       258  15     9  band 1: keys 0 to 399 (0.00° to 1.84°), first record at 10 + 258 = 268",
                    "       268  04    20  ATIS: latitude 0 (0.000000°), longitude 4194304 (90.000000°), field0 "
                    "0x0000, byte8 0xAB, length 20, codes 9 27 27 9, text \"ABC\"",
                    "       288  00     4  end of the ATIS section"});
    const bgl::DumpResult r = dump(f.zeb1);
    EXPECT_EQ(bgl::problem_lines("T.bgl", r.problems), "");
    // The row number stays out of the fragments, while the row list offsets and the columns are
    // fixed.
    for (const char* text : {"  16     7  grid row ", "row list at 15 + 130 = 145", "row list at 46 + 130 = 176",
                             "  04    10  cell: column 1 (0.044°)", "  04    10  cell: column 3 (0.132°)"})
        EXPECT_NE(r.text.find(text), std::string::npos) << text << "\n" << r.text;
    EXPECT_EQ(dump(f.zeb1, true).text,
              "T.bgl: file 1 (airports and scenery objects), 179 bytes\n"
              "  airport section at 128: empty\n"
              "  object section at 130: 2 grid row entries, 3 cells\n");
}

// The grid row of the equator is row 0, shown at 0.00°, never -0.00°.
TEST(BgldumpListing, GridRowZeroIsAtTheEquator) {
    pkg::Package p;
    pkg::SceneryObject box;
    box.lower_latitude = 0.0;
    box.upper_latitude = 0.0;
    box.lower_longitude = 0.05;
    box.upper_longitude = 0.15;
    p.objects = {box};
    const bgl::DumpResult r = dump(convert(p).zeb1);
    EXPECT_NE(r.text.find("  grid row 0 (about 0.00°), row list at "), std::string::npos) << r.text;
}

// Whole lines with every field away from 0: a runway with negative ends and
// metres, an NDB frequency whose BCD digits are not decimal, a geo-area
// entry whose data is no text.
TEST(BgldumpListing, WholeLinesOfRunwayNdbAndGeoEntry) {
    pkg::Package p;
    pkg::Airport a = testing::airport("KSFO ", -4500000);
    pkg::Runway r;
    r.latitude = -4500123;
    r.longitude = -123456789;
    r.feet = -328;
    // The largest word stops just short of a full turn and is listed as 359.99, not 360.00.
    r.field10 = 0xFFFF;
    r.length = -2000;
    r.width = 1;
    r.byte16 = 0xAB;
    r.field18 = 0x1234;
    r.byte20 = 0x0C;
    r.a1 = 0xFE;
    r.a2 = 0x01;
    r.e1 = 0x7F;
    r.e2 = 0x80;
    // These extremes make the end positions wrap at 16 bits. The expected numbers agree with half
    // the length less 700, here -1700, shortened by d1 or d2: the first end is 1700 - 32768 =
    // -31068, and the second is -1700 - 32767 = -34467, which plus 65536 gives 31069.
    r.d1 = -32768;
    r.d2 = 32767;
    a.runways = {r};
    p.airports = {a};
    // The first five characters, up to and including the blank, are the ident; the rest is the
    // name. Quote, backslash and 0x7F come out escaped.
    pkg::Ndb n = testing::ndb("AB\"\\ C\x7F", -2250000);
    // The digits A and B have no decimal reading, so the listing gives the raw words in place of a
    // frequency in kHz.
    n.frequency = 0x03AB;
    n.frequency_ext = 0xF0;
    p.ndbs = {n};
    pkg::GeoArea area;
    area.entries.resize(1);
    // A first byte of 0x01 keeps the data from being shown as quoted text, so even the letter A
    // behind it is listed in hex.
    area.entries[0].data[0] = 0x01;
    area.entries[0].data[1] = 'A';
    area.entries[0].data[56] = 0xFF;
    p.geo_areas = {area};
    const ConvertedFiles f = convert(p);
    expect_listing(f.zeb1,
                   {"       160  44    64  runway: latitude -4500123 (-40.494021°), longitude -123456789 (-10.348029°), "
                    "altitude -100 m, heading 359.99° true (field10 0xFFFF), length -2000 ft (-610 m), width 1 ft (0 m), "
                    "byte20 0x0C, byte16 0xAB, field18 0x1234, d1 -32768, d2 32767; end 1: a1 0xFE e1 0x7F flag 5 at "
                    "-75, -31068; end 2: a2 0x01 e2 0x80 flag 5 at 75, 31069"});
    // The record stands at 144: a 5-byte table entry, one byte for the empty VOR section and a
    // 10-byte band index follow the header.
    expect_listing(f.zeb3, {"       144  04    42  NDB \"AB\\x22\\x5C \" \"C\\x7F\": BCD 03AB F0 (not decimal), latitude "
                            "-2250000 (-40.492913°), longitude 0 (0.000000°), altitude 0 m, range 0 (0.0 km)"});
    // The entry's 60 bytes leave 57 for the data: two set here, 54 zeros from the loop and the
    // closing FF.
    std::string data = "data 01 41";
    for (int i = 2; i < 56; ++i) data += " 00";
    expect_listing(f.zeb4, {"       161  03    60  geo-area entry: size 60, " + data + " FF"});
}

TEST(BgldumpListing, EveryFileOfEveryFeaturePackageChecksClean) {
    for (const robustness::FeaturePackage& feature : robustness::feature_packages()) {
        // The exclusion list and sections go along with the package because a feature may lie in
        // them and not in the package alone.
        const ConvertedFiles f = convert(feature.package, feature.exclusion_list, feature.sections);
        for (const Bytes* file : {&f.zeb1, &f.zeb3, &f.zeb4}) {
            const bgl::DumpResult listing = dump(*file);
            // The feature's name stands in for the file name, so a reported problem tells which
            // package caused it.
            EXPECT_EQ(bgl::problem_lines(feature.name, listing.problems), "") << listing.text;
            EXPECT_EQ(bgl::problem_lines(feature.name, dump(*file, true).problems), "");
        }
    }
}

}  // namespace
}  // namespace zeb::tools_test
