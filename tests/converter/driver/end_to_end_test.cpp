// The built zeb2bgl run in a temporary folder: the files it makes, the text
// it prints and its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/version.hpp"
#include "converter/driver/zeb2bgl.hpp"
#include "converter/records/package_records.hpp"
#include "platform/text.hpp"
#include "tests/support/package_fixtures.hpp"
#include "tests/support/test_support.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb {
namespace {

using testing::convert;
using testing::kBanner;
using testing::TempFolder;

// The sizes of what full_package() converts to.
constexpr std::uint32_t kHeader = BglHeader::kSize;
constexpr std::uint32_t kOneBandIndex = 9 + 1;  // one band record and the index's 0x00
constexpr std::uint32_t kNdbRecord = 1 + NdbRecord::kSize;
constexpr std::uint32_t kPointRecord = PointRecord::kSize - 1;  // its second byte is dropped
constexpr std::uint32_t kAirportWithOneRunway = 24 + 64;
constexpr std::uint32_t kGeoAreaRecord = 1 + GeoAreaHeader::kSize;
constexpr std::uint32_t kGeoAreaEntry = 1 + GeoAreaEntry::kSize;
constexpr std::uint32_t kAtisEntry = 1 + AtisRecord::kSize + 5;  // "ATIS" and its NUL
// One area with two entries: its record and the table's 0x00, its entry
// list and its 0x00, then the section's three 0x00.
constexpr std::uint32_t kGeoAreaSection = kGeoAreaRecord + 1 + 2 * kGeoAreaEntry + 1 + 3;
// Two entries in one band: the index, the entries, the list's 0x00 and the section's three.
constexpr std::uint32_t kAtisSection = kOneBandIndex + 2 * kAtisEntry + 1 + 3;

std::uint32_t u32_at(const Bytes& b, std::size_t offset) { return load_u32le(b.data() + offset); }
std::uint16_t u16_at(const Bytes& b, std::size_t offset) { return load_u16le(b.data() + offset); }

pkg::Airport airport(const char* ident, double latitude, int runways = 1) {
    return testing::airport(ident, pkg::metres_from_degrees(latitude), std::vector<pkg::Runway>(runways));
}

// A package with something in every section.
pkg::Package full_package() {
    pkg::Package p;
    p.bounds = {1, 2, 3, 4};
    p.airports = {airport("KSFO ", 37.6), airport("KOAK ", 37.7, 2), airport("KSJC ", 37.3)};
    p.vor_frequencies.lowest = 11000;
    p.vor_frequencies.highest = 11300;
    for (const std::int16_t f : std::initializer_list<std::int16_t>{11000, 11000, 11300})
        p.vors.push_back(testing::vor("VOR  ", f, 1000000, f == 11300));
    p.ndbs = {testing::ndb("NDB  ", 2000000), testing::ndb("NDB  ", 2000000)};
    pkg::Point point;
    point.type = 9;
    p.points = {point};
    pkg::SceneryObject o;
    o.lower_latitude = 37.60;
    o.upper_latitude = 37.62;
    o.lower_longitude = -122.39;
    o.upper_longitude = -122.36;
    o.ident = "KOAK";
    p.objects = {o, o};
    pkg::GeoArea g;
    g.entries.resize(2);
    p.geo_areas = {g};
    pkg::Atis a;
    a.latitude = 2000000;
    a.text = std::string("ATIS", 5);
    p.atis = {a, a};
    return p;
}

TEST(EndToEnd, AllZeroPackageGivesTheSmallestFiles) {
    TempFolder folder;
    pkg::Package p;  // all counts zero, frequencies 10800 to 10800
    p.write(folder.file("ABC.zeb"));
    testing::RunResult r = convert(folder.path(), {"ABC.ZEB"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, std::string(kBanner) +
                            "Installing ABC\n"
                            "Processed 0 Airports, Excluded 0\n"
                            "Processed 0 VORs, Excluded 0\n"
                            "Processed 0 NDBs, Excluded 0\n"
                            "0 scene objects\n"
                            "This could take time, especially w/o a math coprocessor...\n"
                            "Processed 0 Scenery Objects, Excluded 0\n"
                            "0 Geo Areas\n"
                            "0 ATIS entries\n");

    Bytes expected1(130, 0);
    expected1[0] = 1;
    store_u32le(expected1.data() + 46, 130);
    store_u32le(expected1.data() + 58, 128);
    EXPECT_EQ(folder.read("ABC-zeb1.bgl"), expected1);

    Bytes expected3(134, 0);
    expected3[0] = 3;
    store_u32le(expected3.data() + 18, 128);
    expected3[128] = 0x01;  // one frequency table entry, offset 0; then the empty VOR section
    EXPECT_EQ(folder.read("ABC-zeb3.bgl"), expected3);

    Bytes expected4(136, 0);
    expected4[0] = 4;
    store_u32le(expected4.data() + 66, 128);
    EXPECT_EQ(folder.read("ABC-zeb4.bgl"), expected4);

    EXPECT_TRUE(folder.exists("$temp.fil"));
    EXPECT_TRUE(folder.read("$temp.fil").empty());
    EXPECT_EQ(folder.snapshot().size(), 5u);  // no temporary file is left
}

TEST(EndToEnd, EveryHeaderFieldLocatesItsSection) {
    TempFolder folder;
    pkg::Package airports_only = full_package();
    airports_only.objects.clear();
    airports_only.write(folder.file("A.zeb"));
    ASSERT_EQ(convert(folder.path(), {"A"}).status, 0);
    const Bytes airport_file = folder.read("A-zeb1.bgl");

    full_package().write(folder.file("F.zeb"));
    testing::RunResult r = convert(folder.path(), {"F"});
    ASSERT_EQ(r.status, 0) << r.output;
    const Bytes zeb1 = folder.read("F-zeb1.bgl");
    const Bytes zeb3 = folder.read("F-zeb3.bgl");
    const Bytes zeb4 = folder.read("F-zeb4.bgl");

    // -zeb1: the objects begin where the airport section ends.
    EXPECT_EQ(u16_at(zeb1, 0), 1);
    EXPECT_EQ(u32_at(zeb1, 2), 1u);
    EXPECT_EQ(u32_at(zeb1, 14), 4u);
    EXPECT_EQ(u32_at(zeb1, 58), 128u);
    EXPECT_EQ(u32_at(zeb1, 46), airport_file.size());
    EXPECT_TRUE(std::equal(zeb1.begin() + 128, zeb1.begin() + static_cast<long>(airport_file.size()),
                           airport_file.begin() + 128));
    EXPECT_EQ(zeb1[airport_file.size()], 0x16);
    EXPECT_EQ(zeb1.back(), 0x00);

    // -zeb3: channels 40 and 100, the NDB and point sections behind the VORs.
    EXPECT_EQ(u16_at(zeb3, 0), 3);
    EXPECT_EQ(u32_at(zeb3, 2), 1u);
    EXPECT_EQ(u32_at(zeb3, 18), 128u);
    EXPECT_EQ(u16_at(zeb3, 22), 40);
    EXPECT_EQ(u16_at(zeb3, 24), 100);
    const std::uint32_t ndb_start = u32_at(zeb3, 78);
    const std::uint32_t point_start = u32_at(zeb3, 102);
    ASSERT_GT(point_start, ndb_start);
    EXPECT_EQ(zeb3[ndb_start], 0x15);
    EXPECT_EQ(zeb3[ndb_start - 1], 0x00);
    EXPECT_EQ(zeb3[point_start], 0x15);
    // One NDB band of two 42-byte NDBs, then the section's two 0x00.
    EXPECT_EQ(point_start - ndb_start, kOneBandIndex + 2 * kNdbRecord + 2);
    EXPECT_EQ(zeb3.size(), point_start + kOneBandIndex + kPointRecord + 2);
    // The frequency table: 61 entries, channel 40 at offset 5 * 61, channel 100 behind its block.
    EXPECT_EQ(zeb3[128], 0x01);
    EXPECT_EQ(u32_at(zeb3, 129), 5u * 61);
    EXPECT_GT(u32_at(zeb3, 129 + 5 * 60), 5u * 61);

    // -zeb4: the ATIS section behind the geo areas.
    EXPECT_EQ(u16_at(zeb4, 0), 4);
    EXPECT_EQ(u32_at(zeb4, 66), 128u);
    EXPECT_EQ(u32_at(zeb4, 74), kHeader + kGeoAreaSection);
    EXPECT_EQ(zeb4.size(), kHeader + kGeoAreaSection + kAtisSection);
}

TEST(EndToEnd, NamesAreFoundWithoutRegardToCase) {
    TempFolder folder;
    pkg::Package p;
    p.airports = {airport("KSFO ", 37.6), airport("KOAK ", 37.7)};
    p.write(folder.file("KSFO.ZEB"));
    folder.write_text("REMOVE.LST", "[Bay/Bay Area]\r\nakSfO\r\n");
    folder.write_text("KSFO-ZEB1.BGL", "old");
    folder.write_text("KSFO-ZEB2.BGL", "old");
    testing::RunResult r = convert(folder.path(), {"ksfo", "BAY"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Installing ksfo\nExcluding APT: KSFO \nProcessed 2 Airports, Excluded 1\n"),
              std::string::npos);
    auto files = folder.snapshot();
    EXPECT_EQ(files.count("ksfo-zeb1.bgl"), 0u);
    ASSERT_EQ(files.count("KSFO-ZEB1.BGL"), 1u);
    EXPECT_EQ(files["KSFO-ZEB1.BGL"].size(), kHeader + kOneBandIndex + kAirportWithOneRunway + 2);
    EXPECT_EQ(files.count("KSFO-ZEB2.BGL"), 0u);
    EXPECT_EQ(files.count("ksfo-zeb3.bgl"), 1u);
    EXPECT_EQ(files.count("ksfo-zeb4.bgl"), 1u);
}

TEST(EndToEnd, OutputsGoNextToAPackageInAnotherFolder) {
    TempFolder folder;
    ::mkdir(folder.file("pkgs.v2").c_str(), 0755);
    pkg::Package().write(folder.file("pkgs.v2/ABC.zeb"));
    testing::RunResult r = convert(folder.path(), {"pkgs.v2/ABC.zeb"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Installing pkgs.v2/ABC\n"), std::string::npos);
    EXPECT_TRUE(folder.exists("pkgs.v2/ABC-zeb1.bgl"));
    EXPECT_TRUE(folder.exists("pkgs.v2/ABC-zeb4.bgl"));
    EXPECT_TRUE(folder.exists("$temp.fil"));
}

TEST(EndToEnd, AnAbsentPackageCreatesNothing) {
    TempFolder folder;
    testing::RunResult r = convert(folder.path(), {"ABC"});
    EXPECT_EQ(r.status, kExitCannotOpenPackage);
    EXPECT_EQ(r.output, std::string(kBanner) + "Installing ABC\nunable to open ABC.zeb for reading\n");
    EXPECT_TRUE(folder.snapshot().empty());
}

struct RefusalCase {
    const char* name;
    pkg::Package package;
    std::size_t cut;  // bytes cut from the end
    const char* line;
};

std::vector<RefusalCase> refusals() {
    std::vector<RefusalCase> cases;
    cases.push_back({"truncated", full_package(), 1, "F.zeb: damaged package: ATIS section, record 2: the file ends inside it\n"});
    cases.push_back({"no ATIS count", full_package(), 0, nullptr});
    {
        pkg::Package p;
        p.airports = {airport("KSFO ", 37.6), airport("KOAK ", 37.7, 0)};
        p.airports[1].runway_count = 1024;
        cases.push_back({"runways", p, 0, "F.zeb: damaged package: airport section, record 2: its runway count 1024 lies outside 0 to 1023\n"});
    }
    {
        pkg::Package p;
        p.atis.resize(1);
        p.atis[0].length = 15;
        cases.push_back({"ATIS length", p, 0, "F.zeb: damaged package: ATIS section, record 1: its length 15 is below 16\n"});
    }
    return cases;
}

TEST(EndToEnd, ADamagedPackageLeavesTheFolderAsItWas) {
    for (RefusalCase& c : refusals()) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        Bytes bytes = c.package.bytes();
        std::size_t cut = c.cut;
        std::string line = c.line ? c.line : "";
        if (!c.line) {  // cut off the ATIS section's count and its records
            bytes = full_package().bytes();
            pkg::Package no_atis = full_package();
            no_atis.atis.clear();
            cut = bytes.size() - (no_atis.bytes().size() - 1);
            line = "F.zeb: damaged package: ATIS section, count: the file ends inside it\n";
        }
        bytes.resize(bytes.size() - cut);
        folder.write("F.zeb", bytes);
        folder.write_text("F-zeb1.bgl", "an earlier installation");
        folder.write_text("F-zeb2.bgl", "old");
        const auto before = folder.snapshot();
        testing::RunResult r = convert(folder.path(), {"F"});
        EXPECT_EQ(r.status, kExitDamagedPackage);
        EXPECT_EQ(r.output, std::string(kBanner) + "Installing F\n" + line);
        EXPECT_EQ(folder.snapshot(), before);
    }
}

TEST(EndToEnd, ExcludedRecordsAreNeverRefused) {
    TempFolder folder;
    pkg::Package p;
    p.airports = {airport("BAD  ", 10.0, 0)};
    p.airports[0].runway_count = 2000;  // read and dropped: 2000 runway records follow
    p.airports[0].runways.resize(2000);
    p.airports[0].runway_count.reset();
    p.write(folder.file("F.zeb"));
    folder.write_text("remove.lst", "[S/x]\nabad\n");
    testing::RunResult r = convert(folder.path(), {"F", "S"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Excluding APT: BAD  \n"), std::string::npos);
}

TEST(EndToEnd, AnOutputThatCannotBeReplacedEndsTheRunWithStatus3BeforeAnythingIsWritten) {
    struct Case {
        const char* in_the_way;  // a folder of that name
        const char* line;
    };
    const Case cases[] = {
        {"F-zeb1.bgl", "unable to open F-zeb1.bgl for reading\n"},
        {"F-zeb3.bgl", "F-zeb3.bgl: cannot be replaced: it is a folder\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in_the_way);
        TempFolder folder;
        pkg::Package().write(folder.file("F.zeb"));
        folder.write_text("F-zeb2.bgl", "old");
        ::mkdir(folder.file(c.in_the_way).c_str(), 0755);
        const auto before = folder.snapshot();
        testing::RunResult r = convert(folder.path(), {"F"});
        EXPECT_EQ(r.status, kExitCannotWrite);
        EXPECT_EQ(r.output, std::string(kBanner) + "Installing F\n" + c.line);
        EXPECT_EQ(folder.snapshot(), before);
    }
}

TEST(EndToEnd, TooManyObjectsStopsAfterTheBeaconFile) {
    TempFolder folder;
    pkg::Package p = full_package();
    pkg::SceneryObject huge;  // rows 0 to about 3170, twice over: beyond 5323 entries
    huge.lower_latitude = 0;
    huge.upper_latitude = 80;
    huge.lower_longitude = 0;
    huge.upper_longitude = 0.1;
    p.objects = {huge};
    p.write(folder.file("F.zeb"));
    pkg::Package airports_only = full_package();
    airports_only.objects.clear();
    airports_only.write(folder.file("A.zeb"));
    ASSERT_EQ(convert(folder.path(), {"A"}).status, 0);
    folder.write_text("F-zeb2.bgl", "old");

    testing::RunResult r = convert(folder.path(), {"F"});
    EXPECT_EQ(r.status, kExitTooManyObjects);
    EXPECT_EQ(r.output.substr(r.output.size() - 27), "/\bRan out of Type 16 space\n");
    // -zeb1 keeps its airports and the header of the airport pass.
    Bytes zeb1 = folder.read("F-zeb1.bgl");
    Bytes airports = folder.read("A-zeb1.bgl");
    store_u32le(airports.data() + 46, 0);
    EXPECT_EQ(zeb1, airports);
    EXPECT_EQ(folder.read("F-zeb3.bgl"), folder.read("A-zeb3.bgl"));
    EXPECT_FALSE(folder.exists("F-zeb4.bgl"));
    EXPECT_TRUE(folder.exists("F-zeb2.bgl"));
}

TEST(EndToEnd, ADryRunPrintsEverythingAndTouchesNothing) {
    TempFolder folder;
    full_package().write(folder.file("F.zeb"));
    folder.write_text("remove.lst", "[S/x]\nakoak\nvvor\nnndb\n");
    folder.write_text("F-zeb2.bgl", "old");
    const auto before = folder.snapshot();
    testing::RunResult dry = convert(folder.path(), {"--dry-run", "F", "S"});
    ASSERT_EQ(dry.status, 0) << dry.output;
    EXPECT_EQ(folder.snapshot(), before);

    testing::RunResult real = convert(folder.path(), {"F", "S"});
    ASSERT_EQ(real.status, 0) << real.output;
    // The same messages, then the sizes of the files the real run made. The
    // airport message shows the record's identifier, the others the list entry.
    ASSERT_EQ(dry.output.rfind(real.output, 0), 0u) << dry.output;
    EXPECT_NE(real.output.find("Excluding APT: KOAK \n"), std::string::npos);
    EXPECT_NE(real.output.find("Excluding VOR: vor  \n"), std::string::npos);
    EXPECT_NE(real.output.find("Excluding NDB: ndb  \n"), std::string::npos);
    EXPECT_NE(real.output.find("Excluding koak  scenery\n"), std::string::npos);
    const std::string report = dry.output.substr(real.output.size());
    EXPECT_EQ(report, "\nDry run: nothing was created, changed or deleted.\n" +
                          format("Would write F-zeb1.bgl (%zu bytes)\n", folder.read("F-zeb1.bgl").size()) +
                          format("Would write F-zeb3.bgl (%zu bytes)\n", folder.read("F-zeb3.bgl").size()) +
                          format("Would write F-zeb4.bgl (%zu bytes)\n", folder.read("F-zeb4.bgl").size()) +
                          "Would delete F-zeb2.bgl\n");
    // Once it is gone, there is nothing to delete.
    const testing::RunResult again = convert(folder.path(), {"--dry-run", "F", "S"});
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find("Would delete"), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("Would write F-zeb4.bgl"), std::string::npos) << again.output;
}

TEST(EndToEnd, HelpAndVersionAnswerWithoutConverting) {
    TempFolder folder;
    testing::RunResult help = convert(folder.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Usage: zeb2bgl [--dry-run] PACKAGE [SECTION ...]\n", 0), 0u);
    testing::RunResult version = convert(folder.path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "zeb2bgl " ZEB_VERSION "\n");
    // Anywhere but in the package's place an option is a section name.
    pkg::Package().write(folder.file("F.zeb"));
    EXPECT_EQ(convert(folder.path(), {"F", "--help"}).status, 0);
    EXPECT_TRUE(folder.exists("F-zeb1.bgl"));
}

// An answer that cannot be written fails with the usage status and one line,
// as every other program's does.
TEST(EndToEnd, HelpAndVersionThatCannotBeWrittenFail) {
    TempFolder folder;
    for (const char* option : {"--help", "--version"}) {
        const testing::RunResult r = testing::run_program(
            {"/bin/sh", "-c", "exec \"$0\" " + std::string(option) + " > /dev/full", testing::zeb2bgl_path()},
            folder.path());
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_EQ(r.output, "zeb2bgl: cannot write to standard output: No space left on device\n") << option;
    }
}

TEST(EndToEnd, StagedSectionsLargerThanTheStagingBufferComeOutWhole) {
    TempFolder folder;
    pkg::Package p;
    pkg::Atis a;  // latitude 0: one band, keys 0 to 399
    a.text = std::string(20000, 'x');  // no NUL: the text gets one
    p.atis.assign(100, a);
    p.write(folder.file("F.zeb"));
    testing::RunResult r = convert(folder.path(), {"F"});
    ASSERT_EQ(r.status, 0) << r.output;

    Bytes expected(128, 0);
    expected[0] = 4;
    store_u32le(expected.data() + 66, 128);
    store_u32le(expected.data() + 74, 132);
    expected.insert(expected.end(), 4, 0);  // no geo areas
    const Bytes index = {0x15, 0x00, 0x00, 0x8F, 0x01, 10, 0, 0, 0, 0x00};
    expected.insert(expected.end(), index.begin(), index.end());
    for (int i = 0; i < 100; ++i) {
        const Bytes head = {0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x30, 0x4E, 0, 18, 18, 36};
        expected.insert(expected.end(), head.begin(), head.end());
        expected.insert(expected.end(), 20000, 'x');
        expected.push_back(0x00);
    }
    expected.insert(expected.end(), 4, 0);
    EXPECT_EQ(folder.read("F-zeb4.bgl"), expected);
    EXPECT_TRUE(folder.read("$temp.fil").empty());
}

}  // namespace
}  // namespace zeb
