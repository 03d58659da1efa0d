// Counts at and beyond every limit, and the values the converter refuses:
// −1, 0 and 32767 records in every section; 64 bands, 64000 staged bytes,
// 1000 identifiers, 1365 objects and 21 geo areas, beyond which the
// converter's tables grow; the limits of the format itself (1023 runways,
// ATIS lengths from 16, the object grid's columns and its 5323 Type 16
// entries); the frequency words and VOR channels that only shape the
// frequency table. Each case converts to files of the sizes that the
// format gives, or is refused with its one line, or stops with its status.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/robustness/converter_runs.hpp"
#include "tests/support/package_fixtures.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::robustness {
namespace {

using testing::TempFolder;

struct LimitCase {
    std::string name;
    pkg::Package package;
    int status = 0;
    // Converted: a line the output holds. Refused or stopped: the last line.
    std::string line;
    std::map<std::string, std::size_t> sizes;  // of the files made
    std::string exclusion_list;                // selected as section "S"
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

constexpr std::size_t kHeader = 128;
constexpr std::size_t kEmptyZeb1 = kHeader + 2;      // no airports, no row lists
constexpr std::size_t kEmptyZeb3 = kHeader + 5 + 1;  // one channel, no VORs
constexpr std::size_t kEmptyZeb4 = kHeader + 4 + 4;  // no geo areas, no ATIS
constexpr std::size_t kOneBandIndex = 9 + 1;

pkg::Airport airport(const char* ident, double latitude) {
    return testing::airport(ident, pkg::metres_from_degrees(latitude));
}

pkg::Vor short_vor(std::int16_t frequency = 10800) { return testing::vor("VOR", frequency, 1000000); }

// One cell in one row: a row list of 10 + 1 bytes and one Type 16 entry.
pkg::SceneryObject one_cell_object(const char* ident = "OBJ ") {
    pkg::SceneryObject o;
    o.lower_latitude = o.upper_latitude = 0.01;
    o.lower_longitude = o.upper_longitude = 0.01;
    o.ident = ident;
    return o;
}

std::size_t object_section(std::size_t objects) { return 7 * objects + 1 + 11 * objects + 2; }

// -1, 0 and 32767 records in each section, the records all in one band.
std::vector<LimitCase> section_counts() {
    std::vector<LimitCase> cases;
    for (int count : {-1, 0, 32767}) {
        const auto n = static_cast<std::size_t>(std::max(count, 0));
        const auto c16 = static_cast<std::int16_t>(count);
        const std::string tag = count < 0 ? "minus_one" : std::to_string(count);
        {
            LimitCase c{"airports_" + tag, {}, 0, "Processed " + std::to_string(count) + " Airports, Excluded 0\n", {}, ""};
            c.package.airports.assign(n, airport("APT", 37.6));  // 24 bytes each: no runways
            c.package.airport_count = c16;
            c.sizes["F-zeb1.bgl"] = n ? kHeader + kOneBandIndex + 24 * n + 2 : kEmptyZeb1;
            cases.push_back(c);
        }
        {
            LimitCase c{"vors_" + tag, {}, 0, "Processed " + std::to_string(count) + " VORs, Excluded 0\n", {}, ""};
            c.package.vors.assign(n, short_vor());  // 44 bytes each, one block
            c.package.vor_count = c16;
            c.sizes["F-zeb3.bgl"] = n ? kHeader + 5 + kOneBandIndex + 44 * n + 1 : kEmptyZeb3;
            cases.push_back(c);
        }
        {
            LimitCase c{"ndbs_" + tag, {}, 0, "Processed " + std::to_string(count) + " NDBs, Excluded 0\n", {}, ""};
            pkg::Ndb ndb;
            ndb.ident = "NDB";
            c.package.ndbs.assign(n, ndb);  // 42 bytes each; a count other than 0 frames the section
            c.package.ndb_count = c16;
            c.sizes["F-zeb3.bgl"] = kEmptyZeb3 + (count == 0 ? 0 : (n ? kOneBandIndex : 0) + 42 * n + 2);
            cases.push_back(c);
        }
        {
            LimitCase c{"points_" + tag, {}, 0, "Processed 0 NDBs, Excluded 0\n", {}, ""};
            c.package.points.assign(n, pkg::Point{});  // 11 bytes each
            c.package.point_count = c16;
            c.sizes["F-zeb3.bgl"] = kEmptyZeb3 + (count == 0 ? 0 : (n ? kOneBandIndex : 0) + 11 * n + 2);
            cases.push_back(c);
        }
        {
            // 32767 objects overflow the Type 16 table unless they are left out.
            LimitCase c{"excluded_objects_" + tag, {}, 0,
                        "Processed " + std::to_string(count) + " Scenery Objects, Excluded " + std::to_string(n) + "\n",
                        {}, "[S/x]\naOBJ\n"};
            c.package.objects.assign(n, one_cell_object());
            c.package.object_count = c16;
            c.sizes["F-zeb1.bgl"] = kEmptyZeb1;
            cases.push_back(c);
        }
        {
            LimitCase c{"geo_areas_" + tag, {}, 0, std::to_string(count) + " Geo Areas\n", {}, ""};
            c.package.geo_areas.assign(n, pkg::GeoArea{});  // table record 32, list a lone 0x00
            c.package.geo_area_count = c16;
            c.sizes["F-zeb4.bgl"] = kEmptyZeb4 + 33 * n;
            cases.push_back(c);
        }
        {
            LimitCase c{"atis_" + tag, {}, 0, std::to_string(count) + " ATIS entries\n", {}, ""};
            c.package.atis.assign(n, pkg::Atis{});  // L = 16: 17 bytes each
            c.package.atis_count = c16;
            c.sizes["F-zeb4.bgl"] = kEmptyZeb4 + (n ? kOneBandIndex + 17 * n : 0);
            cases.push_back(c);
        }
    }
    return cases;
}

// The limits of the old 64 KB blocks, which grow as needed, with a case on
// each side.
std::vector<LimitCase> old_limits() {
    std::vector<LimitCase> cases;
    for (std::size_t bands : {64u, 65u}) {
        // Airports alternating between two bands open a band at every change.
        LimitCase c{std::to_string(bands) + "_bands", {}, 0, "", {}, ""};
        for (std::size_t i = 0; i < bands; ++i) c.package.airports.push_back(airport("APT", i % 2 ? 20.0 : 10.0));
        c.sizes["F-zeb1.bgl"] = kHeader + (9 * bands + 1) + 24 * bands + (bands - 1) + 2;
        cases.push_back(c);
    }
    for (std::size_t vors : {1454u, 1455u}) {
        // 63976 and 64020 staged bytes in one frequency block.
        LimitCase c{std::to_string(44 * vors) + "_staged_vor_bytes", {}, 0, "", {}, ""};
        c.package.vors.assign(vors, short_vor());
        c.sizes["F-zeb3.bgl"] = kHeader + 5 + kOneBandIndex + 44 * vors + 1;
        cases.push_back(c);
    }
    for (std::size_t text : {63983u, 64000u, 65519u}) {
        // One ATIS entry whose record is 16 + text + 1 bytes, the longest L = 65535.
        LimitCase c{"atis_text_" + std::to_string(text), {}, 0, "", {}, ""};
        pkg::Atis a;
        a.text = std::string(text, 'x');  // no NUL: one is added
        c.package.atis = {a};
        c.sizes["F-zeb4.bgl"] = kEmptyZeb4 + kOneBandIndex + 16 + text + 1;
        cases.push_back(c);
    }
    for (std::size_t identifiers : {1000u, 1001u}) {
        // The last identifier of the list leaves the airport out.
        LimitCase c{std::to_string(identifiers) + "_identifiers", {}, 0, "Processed 1 Airports, Excluded 1\n", {}, "[S/x]\n"};
        for (std::size_t i = 1; i < identifiers; ++i) c.exclusion_list += "aZ" + std::to_string(10000 + i).substr(1) + "\n";
        c.exclusion_list += "akSfO\n";
        c.package.airports = {airport("KSFO ", 37.6)};
        c.sizes["F-zeb1.bgl"] = kEmptyZeb1;
        cases.push_back(c);
    }
    for (std::size_t objects : {1365u, 1366u, 5323u}) {
        LimitCase c{std::to_string(objects) + "_objects", {}, 0, "Processed " + std::to_string(objects) + " Scenery Objects, Excluded 0\n", {}, ""};
        c.package.objects.assign(objects, one_cell_object());
        c.sizes["F-zeb1.bgl"] = kEmptyZeb1 + object_section(objects);
        cases.push_back(c);
    }
    for (std::size_t areas : {21u, 22u}) {
        LimitCase c{std::to_string(areas) + "_geo_areas", {}, 0, std::to_string(areas) + " Geo Areas\n", {}, ""};
        c.package.geo_areas.assign(areas, pkg::GeoArea{});
        c.sizes["F-zeb4.bgl"] = kEmptyZeb4 + 33 * areas;
        cases.push_back(c);
    }
    return cases;
}

LimitCase refused(std::string name, pkg::Package p, const std::string& where) {
    return {std::move(name), std::move(p), 4, "F.zeb: damaged package: " + where + "\n", {}, ""};
}

// The limits of the format itself: refused (status 4) beyond them, converted
// at them, and never refused in a record that the exclusions leave out.
std::vector<LimitCase> format_limits() {
    std::vector<LimitCase> cases;
    {
        LimitCase c{"1023_runways", {}, 0, "", {}, ""};
        c.package.airports = {airport("APT", 37.6)};
        c.package.airports[0].runways.resize(1023);  // 24 + 64 * 1023 = 65496 bytes
        c.sizes["F-zeb1.bgl"] = kHeader + kOneBandIndex + 65496 + 2;
        cases.push_back(c);
    }
    for (int runways : {1024, -1, 32767, -32768}) {
        pkg::Package p;
        p.airports = {airport("APT", 37.6)};
        p.airports[0].runway_count = static_cast<std::int16_t>(runways);
        cases.push_back(refused((runways < 0 ? "minus_" + std::to_string(-runways) : std::to_string(runways)) + "_runways", p,
                                "airport section, record 1: its runway count " + std::to_string(runways) +
                                    " lies outside 0 to 1023"));
    }
    {
        LimitCase c{"excluded_airport_with_32767_runways", {}, 0, "Excluding APT: BAD  \n", {}, "[S/x]\nabad\n"};
        c.package.airports = {airport("BAD  ", 37.6)};
        c.package.airports[0].runways.resize(32767);  // read and dropped
        c.sizes["F-zeb1.bgl"] = kEmptyZeb1;
        cases.push_back(c);
    }
    {
        LimitCase c{"channels_0_to_199", {}, 0, "", {}, ""};
        c.package.vor_frequencies.lowest = 10800;
        c.package.vor_frequencies.highest = 11795;
        c.sizes["F-zeb3.bgl"] = kHeader + 5 * 200 + 1;
        cases.push_back(c);
    }
    {
        LimitCase c{"lowest_10796_is_channel_0", {}, 0, "", {}, ""};
        c.package.vor_frequencies.lowest = c.package.vor_frequencies.highest = 10796;  // -4 / 5 truncates to 0
        c.sizes["F-zeb3.bgl"] = kEmptyZeb3;
        cases.push_back(c);
    }
    // The lowest and highest frequency words only shape the frequency
    // table: one entry per channel from low to high, none when low lies above
    // high, whatever the channels; they never refuse a package.
    const struct {
        const char* name;
        std::int16_t lowest, highest;
        std::size_t entries;
    } frequency_words[] = {
        {"highest_channel_200", 10800, 11800, 201},
        {"lowest_channel_minus_1", 10795, 10800, 2},
        {"lowest_above_highest", 11000, 10900, 0},
        {"frequency_words_0", 0, 0, 1},                  // channel -2160
        {"widest_frequency_table", -21968, 32767, 10947},  // channels -6553 to 4393
    };
    for (const auto& w : frequency_words) {
        LimitCase c{w.name, {}, 0, "Processed 0 VORs, Excluded 0\n", {}, ""};
        c.package.vor_frequencies.lowest = w.lowest;
        c.package.vor_frequencies.highest = w.highest;
        c.sizes["F-zeb3.bgl"] = kHeader + 5 * w.entries + 1;
        cases.push_back(c);
    }
    {
        // A VOR that no entry leads to is converted with a warning.
        LimitCase c{"vor_channel_200", {}, 0,
                    "zeb2bgl: VOR VOR on 118.00 MHz lies outside the package's frequency range; "
                    "the frequency table cannot lead to it\n",
                    {}, ""};
        c.package.vor_frequencies.highest = 11795;
        c.package.vors = {short_vor(10800), short_vor(11800)};
        constexpr std::size_t kOneVorBlock = kOneBandIndex + 44 + 1;
        c.sizes["F-zeb3.bgl"] = kHeader + 5 * 200 + 2 * kOneVorBlock;
        cases.push_back(c);
    }
    {
        LimitCase c{"excluded_vor_off_every_channel", {}, 0, "Excluding VOR: vor  \n", {}, "[S/x]\nvvor\n"};
        c.package.vors = {short_vor(-32768)};
        c.package.vors[0].ident = "VOR  ";  // padded as the list pads it
        c.sizes["F-zeb3.bgl"] = kEmptyZeb3;
        cases.push_back(c);
    }
    for (std::uint16_t length : {std::uint16_t{15}, std::uint16_t{0}}) {
        pkg::Package p;
        p.atis.resize(1);
        p.atis[0].length = length;
        cases.push_back(refused("atis_length_" + std::to_string(length), p,
                                "ATIS section, record 1: its length " + std::to_string(length) + " is below 16"));
    }
    {
        LimitCase c{"object_at_the_last_column", {}, 0, "Processed 1 Scenery Objects, Excluded 0\n", {}, ""};
        pkg::SceneryObject o = one_cell_object();
        o.lower_longitude = -1440.0;  // column -32768
        o.upper_longitude = 1439.95;  // column 32766: 65535 cells
        c.package.objects = {o};
        // Row lists: 65535 cells, then the empty row of x0 < x1.
        c.sizes["F-zeb1.bgl"] = kEmptyZeb1 + 7 * 2 + 1 + (10 * 65535 + 1) + 1 + 2;
        cases.push_back(c);
    }
    {
        pkg::Package p;
        p.objects = {one_cell_object()};
        p.objects[0].upper_longitude = 1440.0;  // column 32768
        cases.push_back(refused("object_beyond_the_columns", p,
                                "object section, record 1: its longitude 1440 lies beyond the object grid's columns"));
    }
    {
        pkg::Package p;
        p.objects = {one_cell_object(), one_cell_object()};
        p.objects[1].lower_latitude = std::numeric_limits<double>::quiet_NaN();
        cases.push_back(refused("object_not_a_number", p,
                                "object section, record 2: its box holds a latitude or longitude that is not a finite number"));
    }
    {
        LimitCase c{"excluded_object_not_a_number", {}, 0, "Excluding bad   scenery\n", {}, "[S/x]\nabad\n"};
        c.package.objects = {one_cell_object("BAD ")};
        c.package.objects[0].lower_latitude = std::numeric_limits<double>::infinity();
        c.sizes["F-zeb1.bgl"] = kEmptyZeb1;
        cases.push_back(c);
    }
    {
        LimitCase c{"object_beyond_the_rows", {}, 0, "zeb2bgl: object 1 lies beyond the object grid's latitudes; placed at its edge\n", {}, ""};
        pkg::SceneryObject o = one_cell_object();
        o.lower_latitude = o.upper_latitude = 89.0;
        c.package.objects = {o};
        c.sizes["F-zeb1.bgl"] = kEmptyZeb1 + object_section(1);
        cases.push_back(c);
    }
    for (std::size_t objects : {5324u, 32767u}) {
        LimitCase c{std::to_string(objects) + "_objects_stop", {}, 5, "Ran out of Type 16 space\n", {}, ""};
        c.package.objects.assign(objects, one_cell_object());
        c.sizes["F-zeb1.bgl"] = kEmptyZeb1;  // the airports only
        c.sizes["F-zeb3.bgl"] = kEmptyZeb3;
        cases.push_back(c);
    }
    return cases;
}

std::vector<LimitCase> all_cases() {
    std::vector<LimitCase> all = section_counts();
    for (auto part : {old_limits(), format_limits()}) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class Limit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Limit, ConvertsOrIsRefusedWithItsStatusAndLine) {
    const LimitCase& c = GetParam();
    TempFolder folder;
    c.package.write(folder.file("F.zeb"));
    std::vector<std::string> arguments = {"F"};
    if (!c.exclusion_list.empty()) {
        folder.write_text("remove.lst", c.exclusion_list);
        arguments.push_back("S");
    }
    folder.write_text("F-zeb2.bgl", "an earlier installation");
    const auto before = folder.snapshot();
    const testing::RunResult r = convert(folder.path(), arguments);
    ASSERT_EQ(r.status, c.status) << r.output;
    const auto after = folder.snapshot();
    EXPECT_TRUE(temporaries(after).empty());

    if (c.status == 4) {
        EXPECT_TRUE(ends_with_one_line(r.output, "F", c.line)) << r.output;
        EXPECT_EQ(r.output.substr(r.output.size() - c.line.size()), c.line);
        EXPECT_EQ(after, before);
        return;
    }
    if (c.status == 5) {
        // The spinner's last character and its backspace, then the line.
        EXPECT_EQ(r.output.substr(r.output.size() - c.line.size() - 1), "\b" + c.line) << r.output;
        EXPECT_EQ(after.count("F-zeb4.bgl"), 0u);
        EXPECT_EQ(after.at("F-zeb2.bgl"), before.at("F-zeb2.bgl"));
    } else {
        EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
        EXPECT_EQ(after.count("F-zeb2.bgl"), 0u);
    }
    for (const auto& [name, size] : c.sizes) {
        ASSERT_EQ(after.count(name), 1u) << name;
        EXPECT_EQ(after.at(name).size(), size) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Limit, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<LimitCase>& param) { return param.param.name; });

}  // namespace
}  // namespace zeb::robustness
