// The built zebimport on small made-up files of each format: the package
// text it writes, what it leaves out and says, its refusals, and the way
// from its text through zebpack and zeb2bgl to the BGL files.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "converter/records/bgl_header.hpp"
#include "converter/records/bgl_records.hpp"
#include "converter/records/units.hpp"
#include "tests/support/test_support.hpp"
#include "tests/tools/converted_files.hpp"
#include "tools/package_text/package_lint.hpp"
#include "tools/package_text/text_reader.hpp"

namespace zeb::tools_test {
namespace {

using testing::RunResult;
using testing::TempFolder;

const std::string kFixtures = ZEB_IMPORT_FIXTURES;

std::string fixture_text(const std::string& name) {
    const Bytes b = testing::read_file(kFixtures + "/" + name);
    return {b.begin(), b.end()};
}

// Copies fixtures into the folder, gzipped where asked.
void place(const TempFolder& folder, const std::string& name, bool gzipped) {
    // An ASSERT failure below ends only this function: the calling test runs on and fails later
    // for want of the file.
    const std::string text = fixture_text(name);
    if (!gzipped) {
        folder.write_text(name, text);
        return;
    }
    // The compressed copy is named with .gz added, so callers must pass that longer name to the
    // program.
    gzFile gz = gzopen(folder.file(name + ".gz").c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    // gzwrite returns the number of uncompressed bytes it took, so it is compared with the size of
    // the text and not with that of the file.
    ASSERT_EQ(gzwrite(gz, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
    // zlib writes out its remaining data and the gzip trailer on closing, so the copy is complete
    // only after this succeeds.
    ASSERT_EQ(gzclose(gz), Z_OK);
}

RunResult zebimport(const TempFolder& folder, const std::vector<std::string>& arguments) {
    return run_tool(folder, ZEB_ZEBIMPORT, arguments);
}

std::string text_of(const TempFolder& folder, const std::string& name) {
    const Bytes b = folder.read(name);
    return {b.begin(), b.end()};
}

// Parses the program's text back into a package, so that tests compare the records themselves and
// not the layout or comments of the text.
pkg::Package package_of(const std::string& text, const std::string& name) {
    return zeb::text::text_to_package(text, name).package;
}

// The records hold latitude as a count of metre units, about 9.0e-6° each.
double metre_degrees(std::int32_t v) { return zeb::metre_latitude(v); }
// The full 32-bit range is one turn, so 2^30 gives 90° and the values wrap at the 180° meridian.
double longitude_degrees(std::int32_t v) { return zeb::longitude32_degrees(v); }

// One format's files for the made-up region. The sources are parted by '|' and are searched for
// one at a time in the written text.
struct FormatSet {
    const char* name;
    std::vector<std::string> files;
    const char* sources;  // the opening comment's lines naming them
};

// All sets must describe the same region, since one expected package judges them all. Other tests
// pick sets by index, so the order here matters: 0 is the apt.dat 1000 set and 2 is OurAirports.
const std::vector<FormatSet> kSets = {
    {"X-Plane 1000 and 810", {"region-1000.apt.dat", "region-810.nav.dat"}, "apt.dat 1000|nav.dat 810"},
    {"X-Plane 1100", {"region-1100.apt.dat", "region-1100.nav.dat"}, "apt.dat 1100|nav.dat 1100"},
    // In any order: the airports are read before the runways that join them.
    {"OurAirports", {"region-navaids.csv", "region-runways.csv", "region-airports.csv"},
     "OurAirports airports.csv|OurAirports runways.csv|OurAirports navaids.csv"},
};

// Each format, plain and gzipped, gives the expected package; its bounds
// hold every record and lie within two units of the outermost ones.
TEST(Zebimport, EveryFormatPlainOrGzippedGivesTheExpectedPackage) {
    // Not const, because each round puts the program's own bounds into it before the comparison.
    pkg::Package expected = package_of(fixture_text("expected-region.txt"), "expected-region.txt");
    for (const FormatSet& set : kSets) {
        for (const bool gzipped : {false, true}) {
            SCOPED_TRACE(std::string(set.name) + (gzipped ? ", gzipped" : ", plain"));
            TempFolder folder;
            // The order is S,W,N,E: latitudes 44 to 46 and longitudes 9 to 11, wide enough for the
            // whole region.
            std::vector<std::string> arguments = {"--bounds", "44,9,46,11"};
            for (const std::string& f : set.files) {
                place(folder, f, gzipped);
                arguments.push_back(gzipped ? f + ".gz" : f);
            }
            arguments.insert(arguments.end(), {"-o", "REGION.txt"});
            const RunResult r = zebimport(folder, arguments);
            ASSERT_EQ(r.status, 0) << r.output;
            const std::string text = text_of(folder, "REGION.txt");
            pkg::Package got = package_of(text, "REGION.txt");

            const AreaBounds b = got.bounds;
            // The smallest steps a package can express: about 9.0e-6° of latitude and 8.4e-8° of
            // longitude.
            const double unit = 1.0 / zeb::kMetresPerDegree, lon_unit = 360.0 / 4294967296.0;
            // The bounds may only round outwards. The northernmost record is at 45.5°, so an edge
            // even slightly below would shut it out, and one over two units above would be too
            // loose.
            EXPECT_GE(metre_degrees(b.north), 45.5);
            EXPECT_LE(metre_degrees(b.north), 45.5 + 2 * unit);
            // The south edge mirrors this: at or below 44.5°, by two units at most.
            EXPECT_LE(metre_degrees(b.south), 44.5);
            EXPECT_GE(metre_degrees(b.south), 44.5 - 2 * unit);
            // The easternmost record is the airport at 10.505°, which sets this edge and not the
            // 11° asked for on the command line.
            EXPECT_GE(longitude_degrees(b.east), 10.505);
            EXPECT_LE(longitude_degrees(b.east), 10.505 + 2 * lon_unit);
            EXPECT_LE(longitude_degrees(b.west), 9.5);
            EXPECT_GE(longitude_degrees(b.west), 9.5 - 2 * lon_unit);
            // The bounds have been judged by the ranges above, so they are made equal here and the
            // byte comparison covers everything else.
            expected.bounds = got.bounds;
            EXPECT_EQ(got.bytes(), expected.bytes()) << text;

            // For example, "apt.dat 1000|nav.dat 810" leads to two searches, for ": apt.dat 1000"
            // and ": nav.dat 810".
            std::stringstream sources(set.sources);
            std::string source;
            while (std::getline(sources, source, '|')) EXPECT_NE(text.find(": " + source), std::string::npos) << source;
        }
    }
}

// What is left out, line by line where a line cannot be read, and counted.
TEST(Zebimport, SaysWhatItLeftOutAndWhy) {
    const struct {
        FormatSet set;
        // The whole output, first the lines that cannot be read and then the summary. It is
        // compared exactly, so singular and plural forms, order and line ends all count.
        std::string says;
    } cases[] = {
        {kSets[0],
         "region-1000.apt.dat:21: a runway row whose width or ends cannot be read\n"
         "region-810.nav.dat:12: a VOR row whose position, elevation, frequency, range or identifier cannot be "
         "read\n"
         "zebimport: 3 airports (4 runways), 2 VORs, 2 NDBs; left out: 2 unreadable lines, 1 row of an unknown "
         "kind, 1 closed airport, 2 seaplane bases and heliports, 1 VOR outside 108.00 to 117.95 MHz; 1 "
         "identifier cut to 5 characters\n"},
        {kSets[2],
         "region-airports.csv:10: a row of 5 fields where the header has 18\n"
         "zebimport: 3 airports (4 runways), 2 VORs, 2 NDBs; left out: 1 unreadable line, 1 closed airport, 2 "
         "seaplane bases and heliports, 1 closed runway, 1 water runway or helipad, 1 VOR outside 108.00 to 117.95 "
         "MHz; 1 identifier cut to 5 characters\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set.name);
        TempFolder folder;
        std::vector<std::string> arguments = {"--bounds", "44,9,46,11", "-o", "R.txt"};
        for (const std::string& f : c.set.files) {
            place(folder, f, false);
            arguments.push_back(f);
        }
        const RunResult r = zebimport(folder, arguments);
        // Rows left out do not make the run fail: the rest is written and the status stays 0.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, c.says);
    }
}

// The same two files are read under each option. Together they hold 3 airports, 2 VORs and 2 NDBs,
// so a kind asked for keeps its full count and the others drop to 0.
TEST(Zebimport, KindsAskedForAreTheOnlyOnesWritten) {
    const struct {
        std::vector<std::string> option;
        std::size_t airports, vors, ndbs;
    } cases[] = {
        {{"--airports-only"}, 3, 0, 0},
        {{"--navaids-only"}, 0, 2, 2},
        {{"--type", "vors"}, 0, 2, 0},
        {{"--type", "ndbs,airports"}, 3, 0, 2},
    };
    // One folder serves all cases, as the inputs do not change and each successful run writes
    // K.txt anew.
    TempFolder folder;
    for (const std::string& f : kSets[0].files) place(folder, f, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option.front());
        std::vector<std::string> arguments = c.option;
        arguments.insert(arguments.end(), {"--bounds", "44,9,46,11", kSets[0].files[0], kSets[0].files[1], "-o", "K.txt"});
        const RunResult r = zebimport(folder, arguments);
        ASSERT_EQ(r.status, 0) << r.output;
        const pkg::Package p = package_of(text_of(folder, "K.txt"), "K.txt");
        EXPECT_EQ(p.airports.size(), c.airports);
        EXPECT_EQ(p.vors.size(), c.vors);
        EXPECT_EQ(p.ndbs.size(), c.ndbs);
    }
}

// In apt.dat 1100 an airport's reference point places it where its runways
// would not; a reference row without its value leaves it to the runways.
TEST(Zebimport, TheReferencePointOfAnAirportPlacesIt) {
    // Both airports have one short runway along 10.0°E. Only the first has a usable reference
    // point, about 0.2° away from its runway, so the two ways of placing an airport cannot be
    // confused.
    TempFolder folder;
    folder.write_text("datum.apt.dat",
                      "I\n1100 Version - reference points\n"
                      "1 10 0 0 ZZDA Datum Field\n1302 datum_lat 45.2\n1302 datum_lon 10.2\n"
                      "100 30.00 1 0 0.25 0 0 0 18 45.01 10.0 0 0 1 0 0 0 36 45.00 10.0 0 0 1 0 0 0\n"
                      "1 10 0 0 ZZNO No Datum Field\n1302 datum_lat\n"
                      "100 30.00 1 0 0.25 0 0 0 18 45.51 10.0 0 0 1 0 0 0 36 45.50 10.0 0 0 1 0 0 0\n99\n");
    // Without --bounds nothing is left out for its position.
    const RunResult r = zebimport(folder, {"datum.apt.dat", "-o", "D.txt"});
    ASSERT_EQ(r.status, 0) << r.output;
    // The exact match also shows that the reference row without its value is passed over without a
    // message or a count.
    EXPECT_EQ(r.output, "zebimport: 2 airports (2 runways), 0 VORs, 0 NDBs\n");
    const pkg::Package p = package_of(text_of(folder, "D.txt"), "D.txt");
    ASSERT_EQ(p.airports.size(), 2u);
    const double unit = 1.0 / zeb::kMetresPerDegree;
    // The airport takes the reference point's 45.2°, not the 45.005° of its runway.
    EXPECT_NEAR(metre_degrees(p.airports[0].latitude), 45.2, unit);
    EXPECT_NEAR(longitude_degrees(p.airports[0].longitude), 10.2, 1e-6);
    // The reference point moves the airport only: the runway keeps its centre, halfway between
    // 45.01° and 45.00°.
    EXPECT_NEAR(metre_degrees(p.airports[0].runways.at(0).latitude), 45.005, unit);
    // With no latitude to read, the airport falls back on its runway's centre, halfway between
    // 45.50° and 45.51°.
    EXPECT_NEAR(metre_degrees(p.airports[1].latitude), 45.505, unit);
}

// A region from 179.9°E over the 180° meridian to 179.9°W keeps what lies on
// either side of it, and its bounds' west edge stays east of its east edge.
TEST(Zebimport, BoundsAcrossTheMeridian) {
    // East Field's runway crosses the meridian and West Field lies beyond it. Greenwich Field is
    // on the far side of the globe and would be kept if the region were taken the long way round.
    TempFolder folder;
    folder.write_text("meridian.apt.dat",
                      "I\n1000 Version - airports beside the meridian\n"
                      "1 10 0 0 ZZEE East Field\n"
                      "100 30.00 1 0 0.25 0 0 0 09 50.00000000 179.99500000 0 0 1 0 0 0 "
                      "27 50.00000000 -179.99500000 0 0 1 0 0 0\n"
                      "1 20 0 0 ZZWW West Field\n"
                      "100 30.00 1 0 0.25 0 0 0 01 50.09000000 -179.95000000 0 0 1 0 0 0 "
                      "19 50.10000000 -179.95000000 0 0 1 0 0 0\n"
                      "1 30 0 0 ZZGR Greenwich Field\n"
                      "100 30.00 1 0 0.25 0 0 0 01 50.00000000 0.00000000 0 0 1 0 0 0 "
                      "19 50.01000000 0.00000000 0 0 1 0 0 0\n"
                      "99\n");
    // ZZM at 179.92° is just inside the west edge of 179.9°, and ZZO at 179.80° is just outside
    // it.
    folder.write_text("meridian.nav.dat",
                      "I\n810 Version - a beacon beside the meridian\n"
                      "3 49.95000000 179.92000000 0 11300 40 0.0 ZZM MERIDIAN VOR\n"
                      "3 49.95000000 179.80000000 0 11400 40 0.0 ZZO OUTSIDE VOR\n99\n");
    // A west edge greater than the east edge, 179.9 against -179.9, is how a region over the
    // meridian is given.
    const RunResult r =
        zebimport(folder, {"--bounds", "49,179.9,51,-179.9", "meridian.apt.dat", "meridian.nav.dat", "-o", "M.txt"});
    ASSERT_EQ(r.status, 0) << r.output;
    const pkg::Package p = package_of(text_of(folder, "M.txt"), "M.txt");
    ASSERT_EQ(p.airports.size(), 2u);
    // Identifiers are padded with spaces to five characters, so the trailing space also shows that
    // nothing follows the four letters.
    EXPECT_EQ(p.airports[0].ident.substr(0, 5), "ZZEE ");
    EXPECT_EQ(p.airports[1].ident.substr(0, 5), "ZZWW ");
    ASSERT_EQ(p.vors.size(), 1u);
    EXPECT_EQ(p.vors[0].ident.substr(0, 5), "ZZM  ");
    // The runway across the meridian has its centre on it, heads east and is
    // 0.01° of longitude at 50°N long: 2345 ft.
    const RunwayRecord& across = p.airports[0].runways.at(0);
    // A plain mean of 179.995 and -179.995 would put the centre at 0°. The absolute value is taken
    // because 180 and -180 are the same meridian.
    EXPECT_NEAR(std::fabs(longitude_degrees(across.longitude)), 180.0, 1e-6);
    // Headings count 65536 to the turn, so 0x4000, or 16384, is a quarter turn: 90°.
    EXPECT_EQ(across.field10, 0x4000);
    EXPECT_EQ(across.length, 2345);
    // The edges come from the records kept, not from --bounds: ZZM is the westernmost at 179.92°
    // and West Field the easternmost at -179.95°.
    EXPECT_NEAR(longitude_degrees(p.bounds.west), 179.92, 1e-5);
    EXPECT_NEAR(longitude_degrees(p.bounds.east), -179.95, 1e-5);
}

// Beacons whose 24-bit fields round outwards by almost half a unit (about
// 1e-5°, more than the 32-bit bounds' unit) still lie within the bounds as
// they are written: the untouched import passes its own strict check.
TEST(Zebimport, TheBoundsHoldEveryRecordAsWritten) {
    TempFolder folder;
    folder.write_text("edges.nav.dat",
                      "I\n810 Version - beacons whose fields round outwards\n"
                      "3 45.00000000 10.00001552 0 11580 40 0.0 ZZE EAST VOR\n"
                      "3 45.00000000 9.89997981 0 11300 40 0.0 ZZW WEST VOR\n"
                      "2 45.30000616 10.00000000 0 415 25 0.0 ZN NORTH NDB\n"
                      "2 44.69999115 10.00000000 0 362 25 0.0 ZS SOUTH NDB\n99\n");
    ASSERT_EQ(zebimport(folder, {"edges.nav.dat", "-o", "EDGES.txt"}).status, 0);
    const RunResult check = run_tool(folder, zebpack_path(), {"--check", "--strict", "EDGES.txt"});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.output, "");
}

// A duplicate is one station given twice: the same kind, identifier and
// frequency within 5 km, from one source or two; each one left out is said
// at its FILE:LINE with the one kept. Beacons of one identifier and
// frequency farther apart are distinct stations, both kept; an airport's
// identifier is kept once.
TEST(Zebimport, DuplicatesAreTheSameStationWithin5KmAndSaidWhere) {
    TempFolder folder;
    folder.write_text("dup.nav.dat",
                      "I\n810 Version - beacons given twice\n"
                      "3 45.10000000 10.10000000 0 11580 40 0.0 ZZV ZULU VOR\n"
                      "3 47.00000000 10.10000000 0 11580 40 0.0 ZZV ZULU NORTH VOR\n"
                      "3 45.14000000 10.10000000 0 11580 40 0.0 ZZV ZULU AGAIN VOR\n"
                      "3 45.20000000 10.10000000 0 11590 40 0.0 ZZV ZULU OTHER CHANNEL VOR\n"
                      "2 45.20000000 10.20000000 0 362 25 0.0 ZN NOVEMBER NDB\n99\n");
    folder.write_text("navaids.csv",
                      "\"id\",\"ident\",\"name\",\"type\",\"frequency_khz\",\"latitude_deg\",\"longitude_deg\"\n"
                      "1,\"ZN\",\"NOVEMBER\",\"NDB\",362,45.21,10.2\n"
                      "2,\"ZN\",\"NOVEMBER FAR\",\"NDB\",362,45.26,10.2\n");
    folder.write_text("dup.apt.dat",
                      "I\n1000 Version - an airport given twice\n"
                      "1 10 0 0 ZZAA Alpha Field\n"
                      "100 30.00 1 0 0.25 0 0 0 18 45.01 10.0 0 0 1 0 0 0 36 45.00 10.0 0 0 1 0 0 0\n"
                      "1 10 0 0 ZZAA Alpha Field Again\n"
                      "100 30.00 1 0 0.25 0 0 0 18 46.01 10.0 0 0 1 0 0 0 36 46.00 10.0 0 0 1 0 0 0\n99\n");
    const RunResult r = zebimport(folder, {"dup.nav.dat", "navaids.csv", "dup.apt.dat", "-o", "D.txt"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output,
              "dup.apt.dat:5: airport ZZAA left out: dup.apt.dat:3 gives its identifier already\n"
              "dup.nav.dat:5: VOR ZZV on 115.80 MHz left out: the same as dup.nav.dat:3, 4.4 km away\n"
              "navaids.csv:2: NDB ZN on 362.0 kHz left out: the same as dup.nav.dat:7, 1.1 km away\n"
              "zebimport: 1 airport (1 runway), 3 VORs, 2 NDBs; left out: 3 duplicates\n");
    const pkg::Package p = package_of(text_of(folder, "D.txt"), "D.txt");
    EXPECT_EQ(p.vors.size(), 3u);
    EXPECT_EQ(p.ndbs.size(), 2u);
}

// The line numbers of a CSV file stay right after a field longer than the
// pieces a line is read in, and such a field stays one field of one row.
TEST(Zebimport, CsvLineNumbersAfterAFieldOfMegabytes) {
    TempFolder folder;
    const std::string header = fixture_text("region-airports.csv").substr(0, fixture_text("region-airports.csv").find('\n') + 1);
    folder.write_text("airports.csv",
                      header + "1,\"ZZAA\",\"small_airport\",\"" + std::string(3 << 20, 'N') +
                          "\",45.005,10,500,\"EU\",\"ZZ\",\"ZZ-01\",\"Alpha\",\"no\",\"ZZAA\",\"\",\"\",\"\",\"\",\"\"\n"
                          "2,\"ZZBB\",\"small_airport\"\n");
    const RunResult r = zebimport(folder, {"airports.csv", "-o", "L.txt"});
    ASSERT_EQ(r.status, 0) << r.output.substr(0, 300);
    EXPECT_EQ(r.output,
              "airports.csv:3: a row of 3 fields where the header has 18\n"
              "zebimport: 1 airport (0 runways), 0 VORs, 0 NDBs; left out: 1 unreadable line\n");
}

// What a source gives that the package cannot hold is changed and counted:
// a negative displaced threshold becomes 0 (zebpack would warn of it), an
// identifier outside ASCII gets its "?".
TEST(Zebimport, NegativeDisplacedThresholdsAndIdentifiersOutsideAsciiAreCounted) {
    TempFolder folder;
    folder.write_text("odd.apt.dat",
                      "I\n1000 Version - what the package cannot hold\n"
                      "1 10 0 0 Z\xC3\x9CRI Z\xC3\xBCrich Field\n"
                      "100 30.00 1 0 0.25 0 0 0 18 45.01 10.0 -12.5 0 1 0 0 0 36 45.00 10.0 -3.0 0 1 0 0 0\n"
                      "1 10 0 0 ZZBB Bravo Field\n"
                      "100 30.00 1 0 0.25 0 0 0 18 45.51 10.0 30.48 0 1 0 0 0 36 45.50 10.0 0 0 1 0 0 0\n99\n");
    const RunResult r = zebimport(folder, {"odd.apt.dat", "-o", "O.txt"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output,
              "zebimport: 2 airports (2 runways), 0 VORs, 0 NDBs; 1 identifier with characters outside ASCII as "
              "\"?\", 2 negative displaced thresholds as 0\n");
    const std::string text = text_of(folder, "O.txt");
    const pkg::Package p = package_of(text, "O.txt");
    ASSERT_EQ(p.airports.size(), 2u);
    EXPECT_EQ(p.airports[0].ident.substr(0, 5), "Z?RI ");
    EXPECT_EQ(p.airports[0].runways.at(0).d1, 0);
    EXPECT_EQ(p.airports[0].runways.at(0).d2, 0);
    EXPECT_EQ(p.airports[1].runways.at(0).d1, 100);
    std::vector<text::TextWarning> warnings;
    text::text_to_package(text, "O.txt", &warnings);
    for (const text::TextWarning& w : warnings) ADD_FAILURE() << text::warning_line("O.txt", w);
}

// A file of junk is not told line by line: the first 20 lines that cannot
// be read, then how many more, and all of them counted.
TEST(Zebimport, UnreadableLinesOfAFileAreSaidUpTo20ThenCounted) {
    TempFolder folder;
    std::string junk = "I\n810 Version - then junk\n3 45.1 10.1 0 11580 40 0.0 ZZV ZULU VOR\n";
    for (int i = 0; i < 25; ++i) junk += "\x8f\x1e junk\n";
    folder.write_text("junk.nav.dat", junk + "99\n");
    const RunResult r = zebimport(folder, {"junk.nav.dat", "-o", "J.txt"});
    ASSERT_EQ(r.status, 0) << r.output;
    std::string expected;
    for (int line = 4; line < 24; ++line)
        expected += "junk.nav.dat:" + std::to_string(line) + ": a row that does not begin with its code\n";
    expected += "junk.nav.dat: and 5 more lines that cannot be read\n"
                "zebimport: 0 airports (0 runways), 1 VOR, 0 NDBs; left out: 25 unreadable lines\n";
    EXPECT_EQ(r.output, expected);

    // A file that then cannot be read to its end (gzipped, cut in the middle
    // of lines that do not compress) has its count said before the line
    // that ends the run.
    std::string tail;
    std::uint64_t state = 1;
    for (int i = 0; i < 50000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        tail += std::to_string(state) + "\n";
    }
    const std::string whole = junk + tail;
    gzFile gz = gzopen(folder.file("cut.nav.dat.gz").c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    ASSERT_EQ(gzwrite(gz, whole.data(), static_cast<unsigned>(whole.size())), static_cast<int>(whole.size()));
    ASSERT_EQ(gzclose(gz), Z_OK);
    const Bytes gzipped = folder.read("cut.nav.dat.gz");
    folder.write("cut.nav.dat.gz", Bytes(gzipped.begin(), gzipped.begin() + gzipped.size() / 2));
    const RunResult cut = zebimport(folder, {"cut.nav.dat.gz", "-o", "K.txt"});
    EXPECT_EQ(cut.status, 2);
    const std::string ending = " more lines that cannot be read\n"
                               "zebimport: cannot read cut.nav.dat.gz: the compressed data ends too early\n";
    ASSERT_GT(cut.output.size(), ending.size());
    EXPECT_EQ(cut.output.substr(cut.output.size() - ending.size()), ending) << cut.output.substr(0, 300);
    EXPECT_NE(cut.output.find("cut.nav.dat.gz:23: a row that does not begin with its code\ncut.nav.dat.gz: and "),
              std::string::npos);
    EXPECT_FALSE(folder.exists("K.txt"));
}

// What each source leaves to zebimport where it gives less than a whole
// record: an airport with a reference latitude and no longitude stands at
// its runways' centre; a runway with only its second end's heading heads
// the other way; a length of 0 is the distance of the ends; a helipad of
// runways.csv is no runway.
TEST(Zebimport, PartialRecordsTakeWhatTheSourceGivesElsewhere) {
    TempFolder folder;
    folder.write_text("half.apt.dat",
                      "I\n1100 Version - a reference latitude alone\n"
                      "1 10 0 0 ZZHA Half Datum\n1302 datum_lat 45.2\n"
                      "100 30.00 1 0 0.25 0 0 0 18 45.51 10.0 0 0 1 0 0 0 36 45.50 10.0 0 0 1 0 0 0\n99\n");
    const RunResult half = zebimport(folder, {"half.apt.dat", "-o", "H.txt"});
    ASSERT_EQ(half.status, 0) << half.output;
    const pkg::Package h = package_of(text_of(folder, "H.txt"), "H.txt");
    ASSERT_EQ(h.airports.size(), 1u);
    EXPECT_NEAR(metre_degrees(h.airports[0].latitude), 45.505, 1e-5);
    EXPECT_NEAR(longitude_degrees(h.airports[0].longitude), 10.0, 1e-6);

    const std::string airports = fixture_text("region-airports.csv");
    const std::string runways = fixture_text("region-runways.csv");
    folder.write_text("airports.csv", airports.substr(0, airports.find('\n') + 1) +
                                          "1,\"ZZAA\",\"small_airport\",\"Alpha Field\",45.005,10,500,\"EU\",\"ZZ\",\"ZZ-01\","
                                          "\"Alpha\",\"no\",\"ZZAA\",\"\",\"\",\"\",\"\",\"\"\n");
    folder.write_text("runways.csv", runways.substr(0, runways.find('\n') + 1) +
                                         "20,1,\"ZZAA\",3000,100,\"ASP\",1,0,\"09\",,,,,,\"27\",,,,270,\n"
                                         "21,1,\"ZZAA\",0,100,\"ASP\",1,0,\"18\",45.01,10,,,,\"36\",45,10,,,\n"
                                         "22,1,\"ZZAA\",40,40,\"CON\",0,0,\"H1\",45.005,10,,,,\"\",,,,,\n");
    const RunResult csv = zebimport(folder, {"airports.csv", "runways.csv", "-o", "C.txt"});
    ASSERT_EQ(csv.status, 0) << csv.output;
    EXPECT_EQ(csv.output, "zebimport: 1 airport (2 runways), 0 VORs, 0 NDBs; left out: 1 water runway or helipad\n");
    const pkg::Package c = package_of(text_of(folder, "C.txt"), "C.txt");
    ASSERT_EQ(c.airports.size(), 1u);
    ASSERT_EQ(c.airports[0].runways.size(), 2u);
    EXPECT_EQ(c.airports[0].runways[0].field10, 0x4000);  // 270° turned round: 90°
    EXPECT_EQ(c.airports[0].runways[0].length, 3000);
    EXPECT_EQ(c.airports[0].runways[1].length, 3648);  // 0.01° of latitude on the great circle
}

// The VOR band's edges are kept and what lies beyond them left out; nav.dat's
// rows of kinds that make no record (up to 16) pass silently, a later code is
// counted as unknown; a record at exactly 180° keeps the east edge there.
TEST(Zebimport, VorBandEdgesRowKindsAndTheEastEdgeAt180) {
    TempFolder folder;
    folder.write_text("band.nav.dat",
                      "I\n1100 Version - the band's edges\n"
                      "3 45.0 10.0 0 10795 40 0.0 ZLO ENRT ZZ BELOW VOR\n"
                      "3 45.0 10.0 0 10800 40 0.0 ZFI ENRT ZZ FIRST VOR\n"
                      "3 45.0 10.0 0 11795 40 0.0 ZLA ENRT ZZ LAST VOR\n"
                      "3 45.0 10.0 0 11800 40 0.0 ZHI ENRT ZZ ABOVE VOR\n"
                      "16 45.0 10.0 0 61010 0.0 270.0 ZZAA ZZ 1 09 WAAS 0.0 0.0 LTP\n"
                      "17 45.0 10.0 0 0 0 0.0 ZZ ZZ a kind to come\n99\n");
    const RunResult r = zebimport(folder, {"band.nav.dat", "-o", "B.txt"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output,
              "zebimport: 0 airports (0 runways), 2 VORs, 0 NDBs; left out: 1 row of an unknown kind, 2 VORs outside "
              "108.00 to 117.95 MHz\n");
    const pkg::Package b = package_of(text_of(folder, "B.txt"), "B.txt");
    ASSERT_EQ(b.vors.size(), 2u);
    EXPECT_EQ(b.vors[0].frequency, 10800);
    EXPECT_EQ(b.vors[1].frequency, 11795);

    folder.write_text("east.apt.dat",
                      "I\n1000 Version - an airport at 180 degrees\n"
                      "1 10 0 0 ZZWE West of It\n"
                      "100 30.00 1 0 0.25 0 0 0 09 50.00 179.99 0 0 1 0 0 0 27 50.00 179.98 0 0 1 0 0 0\n"
                      "1 10 0 0 ZZME On It\n"
                      "100 30.00 1 0 0.25 0 0 0 09 50.10 179.995 0 0 1 0 0 0 27 50.10 -179.995 0 0 1 0 0 0\n99\n");
    ASSERT_EQ(zebimport(folder, {"east.apt.dat", "-o", "E.txt"}).status, 0);
    const std::string text = text_of(folder, "E.txt");
    EXPECT_NE(text.find("\neast = 179.9999999 "), std::string::npos) << text.substr(0, text.find("[[airport]]"));
    const RunResult check = run_tool(folder, zebpack_path(), {"--check", "--strict", "E.txt"});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.output, "");
}

// --ident takes the airports (with their runways) and beacons of the
// identifiers wherever they lie; --near what lies within so many nautical
// miles of the one airport or beacon of an identifier. Both combine with
// --type; an identifier that names no record or several is a usage error
// that says which.
TEST(Zebimport, SelectionByIdentifierAndByDistance) {
    TempFolder folder;
    for (const std::string& f : kSets[0].files) place(folder, f, false);
    const auto imported = [&](std::vector<std::string> options) {
        options.insert(options.end(), {kSets[0].files[0], kSets[0].files[1], "-o", "S.txt"});
        const RunResult r = zebimport(folder, options);
        EXPECT_EQ(r.status, 0) << r.output;
        std::string idents;
        if (r.status != 0) return idents;
        const pkg::Package p = package_of(text_of(folder, "S.txt"), "S.txt");
        for (const pkg::Airport& a : p.airports)
            idents += "a" + a.ident.substr(0, a.ident.find(' ')) + "/" + std::to_string(a.runways.size()) + " ";
        for (const pkg::Vor& v : p.vors) idents += "v" + v.ident.substr(0, v.ident.find(' ')) + " ";
        for (const pkg::Ndb& n : p.ndbs) idents += "n" + n.ident.substr(0, n.ident.find(' ')) + " ";
        return idents;
    };
    // FAR and ZZFA lie in the far north, outside the region of the other tests.
    EXPECT_EQ(imported({"--ident", "ZZAA,zzv,ZM,ZZFA"}), "aZZAA/2 aZZFA/1 vZZV nZM ");
    EXPECT_EQ(imported({"--ident", "ZZAA,ZZV,ZM", "--type", "vors,ndbs"}), "vZZV nZM ");
    // ZZAA at 45.005°N 10°E: its VORs 7 and 7.5 NM away, its NDBs 15.
    EXPECT_EQ(imported({"--near", "ZZAA,10"}), "aZZAA/2 vZZW vZZV ");
    EXPECT_EQ(imported({"--near", "ZZAA,16", "--type", "ndbs"}), "nZM nZN ");
    EXPECT_NE(text_of(folder, "S.txt").find("\n# Region: within 16 NM of airport ZZAA at 45.005, 10 (region-1000.apt.dat:"),
              std::string::npos);
    EXPECT_EQ(imported({"--near", "ZZV,1", "--ident", "ZZV,ZZAA"}), "vZZV ");

    // Within 10 NM of ZZC at 45°N 10°E: ZZN due north 18.50 km away (the
    // circle's 18.52 km is nearer than a tenth of a percent); not ZZK,
    // inside the circle's box but 19.25 km away. The two ZZD, 1 km apart,
    // are two stations: 114.05 and 114.10 MHz are not the same kilohertz.
    folder.write_text("near.nav.dat",
                      "I\n810 Version - around one VOR\n"
                      "3 45.00000000 10.00000000 0 11580 40 0.0 ZZC CENTRE VOR\n"
                      "3 45.00000000 10.01000000 0 11405 40 0.0 ZZD DELTA VOR\n"
                      "3 45.00000000 10.02000000 0 11410 40 0.0 ZZD DELTA TWO VOR\n"
                      "2 45.16640000 10.00000000 0 362 25 0.0 ZZN NORTH NDB\n"
                      "2 45.10000000 10.20000000 0 362 25 0.0 ZZK CORNER NDB\n99\n");
    const RunResult near = zebimport(folder, {"--near", "ZZC,10", "near.nav.dat", "-o", "N.txt"});
    ASSERT_EQ(near.status, 0) << near.output;
    const pkg::Package around = package_of(text_of(folder, "N.txt"), "N.txt");
    std::string kept;
    for (const pkg::Vor& v : around.vors) kept += "v" + v.ident.substr(0, v.ident.find(' ')) + " ";
    for (const pkg::Ndb& n : around.ndbs) kept += "n" + n.ident.substr(0, n.ident.find(' ')) + " ";
    EXPECT_EQ(kept, "vZZD vZZD vZZC nZZN ");

    folder.write_text("twice.nav.dat",
                      "I\n810 Version - one identifier, two kinds\n"
                      "3 45.10000000 10.10000000 0 11580 40 0.0 ZZQ QUEBEC VOR\n"
                      "2 46.10000000 10.10000000 0 362 25 0.0 ZZQ QUEBEC NDB\n99\n");
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } refused[] = {
        {{"--near", "ZZQ,10", "twice.nav.dat"},
         "zebimport: --near: ZZQ names 2 records: VOR ZZQ on 115.80 MHz at 45.1, 10.1 (twice.nav.dat:3); NDB ZZQ on "
         "362.0 kHz at 46.1, 10.1 (twice.nav.dat:4); give --bounds around the one meant\n"},
        {{"--near", "ZZZZ,10", "twice.nav.dat"}, "zebimport: --near: no airport, VOR or NDB of the files is named ZZZZ\n"},
        {{"--near", "ZZQ", "twice.nav.dat"},
         "zebimport: --near takes an identifier and a distance in nautical miles (KSFO,30), not 'ZZQ'\n"},
        {{"--near", "ZZQ,-1", "twice.nav.dat"},
         "zebimport: --near takes an identifier and a distance in nautical miles (KSFO,30), not 'ZZQ,-1'\n"},
        {{"--near", "ZZQ,0", "twice.nav.dat"},
         "zebimport: --near takes an identifier and a distance in nautical miles (KSFO,30), not 'ZZQ,0'\n"},
        {{"--near", "ZZQ,10", "-"}, "zebimport: --near reads the files twice: name them, not standard input\n"},
        {{"--ident", "ZZQ,,ZZV", "twice.nav.dat"},
         "zebimport: --ident takes identifiers separated by commas (KSFO,KOAK,SFO), not 'ZZQ,,ZZV'\n"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"-o", "R.txt"});
        const RunResult r = zebimport(folder, arguments);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_EQ(r.output, c.says + "Try 'zebimport --help'.\n");
        EXPECT_FALSE(folder.exists("R.txt"));
    }
}

// "-" is standard input, as for the other authoring tools: a file or a
// pipe, plain or gzipped, gives the package its file's name gives.
TEST(Zebimport, DashIsStandardInput) {
    TempFolder folder;
    place(folder, "region-810.nav.dat", false);
    place(folder, "region-810.nav.dat", true);
    // The run by file name gives the package that both runs from standard input must match.
    ASSERT_EQ(zebimport(folder, {"region-810.nav.dat", "-o", "named.txt"}).status, 0);
    const pkg::Package named = package_of(text_of(folder, "named.txt"), "named.txt");
    // Without a VOR here, two empty packages could agree and the comparison below would prove
    // nothing.
    ASSERT_FALSE(named.vors.empty());
    // The first command redirects the plain file and the second pipes the gzipped one, which the
    // program cannot seek back in after looking at its start.
    for (const std::string& from : {ZEB_ZEBIMPORT + std::string(" - -o OUT.txt < region-810.nav.dat"),
                                    "cat region-810.nav.dat.gz | " + std::string(ZEB_ZEBIMPORT) + " - -o OUT.txt"}) {
        ::unlink(folder.file("OUT.txt").c_str());
        // A shell is needed for the redirection and the pipe. A pipeline's status is that of its
        // last command, here zebimport and not cat.
        const RunResult r = testing::run_program({"/bin/sh", "-c", from}, folder.path());
        EXPECT_EQ(r.status, 0) << from << ": " << r.output;
        ASSERT_TRUE(folder.exists("OUT.txt")) << from;
        EXPECT_EQ(package_of(text_of(folder, "OUT.txt"), "OUT.txt").bytes(), named.bytes()) << from;
        // The opening comment names the source as "-", and the format is still found although no
        // file name hints at it.
        EXPECT_NE(text_of(folder, "OUT.txt").find("#   -: nav.dat 810"), std::string::npos) << from;
    }
}

// Each refusal is one line and a documented status, and leaves no text.
TEST(Zebimport, RefusesWhatItCannotReadWithOneLineAndItsStatus) {
    const std::string apt = fixture_text("region-1000.apt.dat");
    // Made by cutting a real gzip file, so that its header is good and only the end of the stream
    // is lacking.
    std::string truncated_gzip;
    {
        TempFolder scratch;
        place(scratch, "region-1000.apt.dat", true);
        const Bytes gz = scratch.read("region-1000.apt.dat.gz");
        // Two thirds of the bytes leave out the gzip trailer, so the reader meets the end of the
        // file before the end of the stream.
        truncated_gzip.assign(gz.begin(), gz.begin() + static_cast<std::ptrdiff_t>(gz.size() * 2 / 3));
    }
    const struct {
        const char* what;
        // Name and content of each file to write first. The list is empty where the case is about
        // a file that is absent or not given.
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> arguments;
        // Input or options that cannot be used give 2, and a region with nothing in it gives 1.
        int status;
        std::string says;
    } cases[] = {
        {"an unknown format", {{"notes.txt", "hello\n"}}, {"notes.txt"}, 2,
         "zebimport: notes.txt: unknown format: it is none of apt.dat (versions 1000, 1100), nav.dat (810, 1100) "
         "and OurAirports' airports.csv, runways.csv and navaids.csv\n"},
        {"an unknown version", {{"old.dat", "I\n850 Version - older\n1 0 0 0 ZZAA A\n"}}, {"old.dat"}, 2,
         "zebimport: old.dat: apt.dat version 850 is not read (versions 1000 and 1100 are)\n"},
        {"a missing file", {}, {"absent.dat"}, 2, "zebimport: cannot open absent.dat: No such file or directory\n"},
        {"a damaged gzip stream", {{"apt.dat.gz", truncated_gzip}}, {"apt.dat.gz"}, 2,
         "zebimport: cannot read apt.dat.gz: the compressed data ends too early\n"},
        {"an empty region", {{"apt.dat", apt}}, {"--bounds", "0,0,1,1", "apt.dat"}, 1,
         "apt.dat:21: a runway row whose width or ends cannot be read\n"
         "zebimport: the region holds nothing of the kinds asked for: nothing written (0 airports (0 runways), 0 "
         "VORs, 0 NDBs; left out: 1 unreadable line, 1 row of an unknown kind)\n"},
        {"runways without their airports", {{"runways.csv", fixture_text("region-runways.csv")}}, {"runways.csv"}, 2,
         "zebimport: runways.csv names its airports only: give airports.csv with it\nTry 'zebimport --help'.\n"},
        {"bounds of three numbers", {{"apt.dat", apt}}, {"--bounds", "1,2,3", "apt.dat"}, 2,
         "zebimport: --bounds takes four numbers S,W,N,E in degrees, not '1,2,3'\nTry 'zebimport --help'.\n"},
        {"bounds south of north", {{"apt.dat", apt}}, {"--bounds", "46,9,44,11", "apt.dat"}, 2,
         "zebimport: --bounds: the latitudes S and N lie within -90 to 90 and S is not north of N\nTry 'zebimport "
         "--help'.\n"},
        {"two kinds of selection", {{"apt.dat", apt}}, {"--airports-only", "--type", "vors", "apt.dat"}, 2,
         "zebimport: give one of --airports-only, --navaids-only and --type\nTry 'zebimport --help'.\n"},
        {"no file", {}, {"-o", "OUT.txt"}, 2, "zebimport: no file given\nTry 'zebimport --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so an OUT.txt found at the end can only come from this
        // run.
        TempFolder folder;
        for (const auto& [name, content] : c.files) folder.write_text(name, content);
        std::vector<std::string> arguments = c.arguments;
        if (c.arguments.front() != "-o") arguments.insert(arguments.end(), {"-o", "OUT.txt"});
        const RunResult r = zebimport(folder, arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.output, c.says);
        // Checked after every refusal, including the empty region, where the input was read
        // through before the program gave up.
        EXPECT_FALSE(folder.exists("OUT.txt"));
    }
}

// A region with more airports than a package's 16-bit count holds is
// refused, with the way out, and nothing is written.
TEST(Zebimport, MoreAirportsThanAPackageHoldsAreRefused) {
    std::string apt = "I\n1000 Version - many airports\n";
    // 32768 is one more than the largest count a package holds, so this is the smallest input that
    // must be refused.
    for (int i = 0; i < 32768; ++i) {
        // Steps of 0.003° run from -60° to 38.301°, so every latitude is valid. Each runway is
        // 0.001° long and ends before the next airport begins.
        const double lat = -60 + i * 0.003;
        apt += "1 0 0 0 Z" + std::to_string(i) + " Field\n100 30.00 1 0 0.25 0 0 0 01 " + std::to_string(lat) +
               " 10.0 0 0 1 0 0 0 19 " + std::to_string(lat + 0.001) + " 10.0 0 0 1 0 0 0\n";
    }
    TempFolder folder;
    folder.write_text("many.apt.dat", apt);
    const RunResult r = zebimport(folder, {"many.apt.dat", "-o", "OUT.txt"});
    // A status of its own, apart from the 2 for unusable input and the 1 for an empty region.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.output,
              "zebimport: the region holds 32768 airports, more than the 32767 a package holds: give smaller "
              "--bounds; nothing written\n");
    EXPECT_FALSE(folder.exists("OUT.txt"));
    // Bounds that leave out the first airport (its centre at -59.9995°)
    // give a package of the other 32767.
    EXPECT_EQ(zebimport(folder, {"--bounds", "-59.999,9,90,11", "many.apt.dat", "-o", "OUT.txt"}).status, 0);
    // The second airport's centre is at -59.9965°, north of the -59.999° edge, so only the first
    // is lost and the count lands exactly on the limit.
    const std::string text = text_of(folder, "OUT.txt");
    std::size_t airports = 0;
    // The leading newline restricts the match to headings at the start of a line, and searching on
    // from at + 1 moves past the one just counted.
    for (std::size_t at = text.find("\n[[airport]]"); at != std::string::npos; at = text.find("\n[[airport]]", at + 1))
        ++airports;
    EXPECT_EQ(airports, 32767u);
}

}  // namespace
}  // namespace zeb::tools_test
