// bgldump's consistency check on damaged files: each stored offset moved by
// one, a section start moved, a truncated file, a header that is not the
// converter's. The package below gives every banded section two bands, so
// that every position follows from the format's record sizes.
#include <gtest/gtest.h>

#include <functional>

#include "converter/records/bgl_header.hpp"
#include "converter/records/bgl_records.hpp"
#include "tests/tools/converted_files.hpp"
#include "tools/bgldump/bgl_dump.hpp"

namespace zeb::tools_test {
namespace {

constexpr std::int32_t kNorth = 2250000;  // 24-bit latitude of key 8789
constexpr std::int32_t kMetreNorth = 4500000;

pkg::Package two_bands_everywhere() {
    pkg::Package p;
    pkg::Airport north, south;
    north.ident = "NNNN ";
    north.latitude = kMetreNorth;
    south.ident = "SSSS ";
    p.airports = {north, south};  // 147 and, after a terminator, 172
    p.vor_frequencies.lowest = 11000;
    p.vor_frequencies.highest = 11300;
    pkg::Vor v1, v2, v3;
    v1.frequency = v2.frequency = 11000;
    v1.latitude = kNorth;
    v3.frequency = 11300;
    p.vors = {v1, v2, v3};  // block 1 at 433: 452 and 497; block 2 at 542
    pkg::Ndb n1, n2;
    n1.latitude = kNorth;
    p.ndbs = {n1, n2};  // section at 597: 616 and 659
    pkg::Point t1, t2;
    t1.type = t2.type = 0x09;
    t1.latitude = kNorth;
    p.points = {t1, t2};     // section at 703: 722 and 734
    pkg::SceneryObject box;  // one row, columns 1 to 3: row lists at 213 and 244
    box.lower_latitude = box.upper_latitude = 37.61;
    box.lower_longitude = 0.05;
    box.upper_longitude = 0.15;
    p.objects = {box};
    p.geo_areas.resize(1);
    p.geo_areas[0].entries.resize(1);  // entry list at 161
    pkg::Atis a1, a2;
    a1.latitude = kNorth;
    a1.text = a2.text = std::string("ABC") + '\0';
    p.atis = {a1, a2};  // section at 225: 244 and 265
    return p;
}

struct Damage {
    const char* what;
    Bytes ConvertedFiles::*file;
    std::size_t offset;  // of the 32-bit value moved, or of the byte changed
    bool whole_value;
    int delta;
    std::string first_problem;
};

std::string first_problem(const Bytes& bytes) {
    const bgl::DumpResult r = bgl::dump_bgl(bytes, "T.bgl", false);
    return r.problems.empty() ? "(none)" : bgl::problem_lines("T.bgl", {r.problems.front()});
}

TEST(BgldumpCheck, TheFilesOfThePackageCheckClean) {
    const ConvertedFiles f = convert(two_bands_everywhere());
    EXPECT_EQ(f.zeb1.size(), 247u);
    EXPECT_EQ(f.zeb3.size(), 747u);
    EXPECT_EQ(f.zeb4.size(), 289u);
    for (const Bytes* file : {&f.zeb1, &f.zeb3, &f.zeb4}) EXPECT_EQ(first_problem(*file), "(none)");
}

TEST(BgldumpCheck, AnOffsetMovedByOneIsReportedWhereItIsStored) {
    const ConvertedFiles clean = convert(two_bands_everywhere());
    const std::vector<Damage> damages = {
        {"airport band 2", &ConvertedFiles::zeb1, 137 + 5, true, 1,
         "T.bgl: offset 137: band 2 of the airport section: its offset 45 points at 173, but the band's first record "
         "starts at 172\n"},
        {"airport length", &ConvertedFiles::zeb1, 147 + 10, false, 1,
         "T.bgl: offset 147: airport opening: its length 25 points at 172, but the airport ends at 171\n"},
        {"object row list 2", &ConvertedFiles::zeb1, 205 + 3, true, 1, ""},
        {"VOR block 1 band 2", &ConvertedFiles::zeb3, 442 + 5, true, 1,
         "T.bgl: offset 442: band 2 of VOR block 1: its offset 370 points at 498, but the band's first record starts "
         "at 497\n"},
        {"frequency table", &ConvertedFiles::zeb3, 428 + 1, true, 1,
         "T.bgl: offset 428: frequency table, channel 100 (113.00 MHz): its offset 415 points at 543, where no VOR "
         "block starts\n"},
        {"NDB band 2", &ConvertedFiles::zeb3, 606 + 5, true, 1,
         "T.bgl: offset 606: band 2 of the NDB section: its offset 63 points at 660, but the band's first record "
         "starts at 659\n"},
        {"NDB section start", &ConvertedFiles::zeb3, 78, true, -1,
         "T.bgl: offset 597: the VOR section ends at 597, but the NDB section starts at 596\n"},
        {"point band 2", &ConvertedFiles::zeb3, 712 + 5, true, 1,
         "T.bgl: offset 712: band 2 of the point-record section: its offset 32 points at 735, which does not follow "
         "whole records of band 1 and a band terminator\n"},
        {"geo area", &ConvertedFiles::zeb4, 128 + 3, true, 1,
         "T.bgl: offset 128: geo area 1: its offset 34 points at 162, but its entry list starts at 161\n"},
        {"ATIS band 2", &ConvertedFiles::zeb4, 234 + 5, true, 1,
         "T.bgl: offset 234: band 2 of the ATIS section: its offset 41 points at 266, but the band's first record "
         "starts at 265\n"},
        {"ATIS section start", &ConvertedFiles::zeb4, 74, true, 1,
         "T.bgl: offset 225: the geo-area section ends at 225, but the ATIS section starts at 226\n"},
    };
    for (const Damage& d : damages) {
        ConvertedFiles f = clean;
        Bytes& file = f.*d.file;
        if (d.whole_value)
            file = with_u32_moved(file, d.offset, d.delta);
        else
            file[d.offset] = static_cast<std::uint8_t>(file[d.offset] + d.delta);
        const std::string problem = first_problem(file);
        if (d.first_problem.empty()) {
            // The grid row is the converter's to compute; the rest is fixed.
            EXPECT_EQ(problem.rfind("T.bgl: offset 205: grid index record 2 (row ", 0), 0u)
                << d.what << ": " << problem;
            EXPECT_NE(problem.find("): its offset 47 points at 245, but its row list starts at 244\n"),
                      std::string::npos)
                << d.what << ": " << problem;
        } else {
            EXPECT_EQ(problem, d.first_problem) << d.what;
        }
    }
}

TEST(BgldumpCheck, RecordsThatDoNotFitTheirBandIndexAreReported) {
    const ConvertedFiles clean = convert(two_bands_everywhere());
    struct Edit {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::string problems;
    };
    const std::vector<Edit> edits = {
        // NDB 1 of the northern band moved to the equator, below its band.
        {"a key below its band",
         [](Bytes& b) {
             for (std::size_t k = 0; k < 3; ++k) b[616 + BglNdb::kLatitude.offset + k] = 0;
         },
         "T.bgl: offset 616: the latitude key 0 of this NDB lies outside its band 1 (keys 8400 to 8799)\n"},
        // The terminator and NDB 2 taken out, the point-record section moved
        // up behind them: one band where the index lists two.
        {"fewer bands than the index lists",
         [](Bytes& b) {
             b.erase(b.begin() + 658, b.begin() + 701);
             b = with_u32_moved(b, BglHeader::kPointSection, -43);
         },
         "T.bgl: offset 597: the band index of the NDB section lists 2 bands, but its records form 1\n"},
        // The point-record section placed at the end of the file, 747.
        {"a section at the file's end", [](Bytes& b) { b = with_u32_moved(b, BglHeader::kPointSection, 747 - 703); },
         "T.bgl: offset 703: the NDB section ends at 703, but the file goes on for 44 bytes after it\n"
         "T.bgl: offset 102: header offset 102 holds 747, which is not a position in the file (128 to 746) for the "
         "point-record section\n"},
    };
    for (const Edit& e : edits) {
        Bytes file = clean.zeb3;
        e.damage(file);
        EXPECT_EQ(bgl::problem_lines("T.bgl", bgl::dump_bgl(file, "T.bgl", false).problems), e.problems) << e.what;
    }
}

TEST(BgldumpCheck, PointRecordsOfTypeZeroAreLaidOutByTheIndex) {
    pkg::Package p = two_bands_everywhere();
    p.points[0].type = p.points[1].type = 0x00;
    const ConvertedFiles f = convert(p);
    EXPECT_EQ(first_problem(f.zeb3), "(none)");
    EXPECT_NE(bgl::dump_bgl(f.zeb3, "T.bgl", false).text.find("       734  00    11  point record of type 0x00"),
              std::string::npos);
    EXPECT_EQ(first_problem(with_u32_moved(f.zeb3, 712 + 5, 1)),
              "T.bgl: offset 712: band 2 of the point-record section: its offset 32 points at 735, which does not "
              "follow whole records of band 1 and a band terminator\n");
}

TEST(BgldumpCheck, ATruncatedFileIsReportedOnceWhereItEnds) {
    const ConvertedFiles f = convert(two_bands_everywhere());
    struct Cut {
        const Bytes* file;
        std::size_t size;
        std::string problems;
    };
    const std::vector<Cut> cuts = {
        {&f.zeb1, 100, "T.bgl: offset 100: the file ends inside its 128-byte header, after 100 bytes\n"},
        {&f.zeb1, 160,
         "T.bgl: offset 159: the file ends inside the fixed sequence after an airport opening, 1 of its 6 bytes "
         "present\n"},
        {&f.zeb3, 630, "T.bgl: offset 616: the file ends inside an NDB record, 14 of its 42 bytes present\n"},
        {&f.zeb4, 262,
         "T.bgl: offset 262: the file ends inside the text of an ATIS record, before its NUL, 0 of its 1 bytes "
         "present\n"},
        {&f.zeb4, 288, "T.bgl: offset 288: the file ends before the 4 bytes 0x00 that close the ATIS section\n"},
    };
    for (const Cut& cut : cuts) {
        const Bytes bytes(cut.file->begin(), cut.file->begin() + static_cast<std::ptrdiff_t>(cut.size));
        EXPECT_EQ(bgl::problem_lines("T.bgl", bgl::dump_bgl(bytes, "T.bgl", false).problems), cut.problems);
    }
    // However short, no file passes the check; but -zeb1 cut where its object
    // section starts is a whole file of a package without objects.
    for (const Bytes* file : {&f.zeb1, &f.zeb3, &f.zeb4}) {
        for (std::size_t size = 0; size < file->size(); ++size) {
            const Bytes bytes(file->begin(), file->begin() + static_cast<std::ptrdiff_t>(size));
            const bool whole = file == &f.zeb1 && size == 198;
            EXPECT_EQ(bgl::dump_bgl(bytes, "T.bgl", true).problems.empty(), whole) << size << " of " << file->size();
        }
    }
}

// A package's length field leaves an ATIS text at most kLongestText bytes
// before its NUL: a text that runs on is reported where its record starts.
TEST(BgldumpCheck, AnAtisTextWithoutItsNulWithinTheLongestIsReported) {
    const ConvertedFiles f = convert(two_bands_everywhere());
    const std::size_t text = 260;  // of the first ATIS record, at 244
    Bytes runs_on(f.zeb4.begin(), f.zeb4.begin() + static_cast<std::ptrdiff_t>(text));
    runs_on.resize(text + BglAtis::kLongestText + 1, 'x');
    EXPECT_EQ(first_problem(runs_on),
              "T.bgl: offset 244: the text of this ATIS record runs on for more than the 65519 bytes a package's "
              "length leaves it, without its NUL\n");
    runs_on.back() = 0;  // the last place its NUL may take
    EXPECT_EQ(bgl::problem_lines("T.bgl", bgl::dump_bgl(runs_on, "T.bgl", false).problems),
              "T.bgl: offset 225: the band index of the ATIS section lists 2 bands, but its records form 1\n"
              "T.bgl: offset 65780: the file ends before the 4 bytes 0x00 that close the ATIS section\n");
    runs_on.pop_back();
    EXPECT_EQ(first_problem(runs_on),
              "T.bgl: offset 65779: the file ends inside the text of an ATIS record, before its NUL, 0 of its 1 "
              "bytes present\n");
}

TEST(BgldumpCheck, AHeaderThatIsNotTheConvertersIsReported) {
    const ConvertedFiles f = convert(two_bands_everywhere());
    Bytes other = f.zeb3;
    other[0] = 2;
    EXPECT_EQ(first_problem(other),
              "T.bgl: offset 0: header word 0 holds 2: not a file the converter writes (files 1, 3 and 4)\n");
    Bytes stray = f.zeb3;
    stray[30] = 0x12;
    stray[31] = 0x34;
    EXPECT_EQ(first_problem(stray),
              "T.bgl: offset 30: header bytes 30 to 31 are not 0, as the converter writes them\n");
}

}  // namespace
}  // namespace zeb::tools_test
