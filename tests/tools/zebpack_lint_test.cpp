// The lint of the package text: each value that converts but will not do
// what its author meant gives one warning naming its line, its record and
// its field; a sound text, the sample among them, gives none. Then zebpack's
// --check and --strict, and the warnings while packing.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/test_support.hpp"
#include "tests/tools/converted_files.hpp"
#include "tools/package_text/package_lint.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_reader.hpp"
#include "tools/package_text/text_writer.hpp"

namespace zeb::tools_test {
namespace {

// A sound start: the area bounds and the frequency table, 9 lines.
const std::string kBounds = "[bounds]\nnorth = 48.0\nsouth = 46.0\neast = 12.0\nwest = 10.0\n";
const std::string kFrequencies = "[vor_frequencies]\nlowest = 113.70\nhighest = 116.80\n";
const std::string kAirport = "[[airport]]\nident = \"LOWI \"\nlatitude = 47.26\nlongitude = 11.34\n";
const std::string kRunway =
    "[[airport.runway]]\nlatitude = 47.26\nlongitude = 11.34\nfeet = 1900\nlength = 6000\nwidth = 150\n";

unsigned lines_in(const std::string& text) { return static_cast<unsigned>(std::count(text.begin(), text.end(), '\n')); }

std::vector<text::TextWarning> lint(const std::string& text) {
    std::vector<text::TextWarning> warnings;
    text::text_to_package(text, "t.txt", &warnings);
    return warnings;
}

std::string all_lines(const std::vector<text::TextWarning>& warnings) {
    std::string out;
    for (const text::TextWarning& w : warnings) out += text::warning_line("t.txt", w) + "\n";
    return out;
}

struct LintCase {
    const char* name;
    std::string head;      // what comes before the records: bounds and frequencies, or less
    std::string records;   // the records; the warning's line is counted from their first line
    unsigned line;
    std::string expected;  // the warning after "t.txt:LINE: "
};

void PrintTo(const LintCase& c, std::ostream* os) { *os << c.name; }

class LintWarnings : public ::testing::TestWithParam<LintCase> {};

TEST_P(LintWarnings, GiveOneLineNamingTheRecordAndField) {
    const LintCase& c = GetParam();
    const std::vector<text::TextWarning> warnings = lint(c.head + c.records);
    ASSERT_EQ(warnings.size(), 1u) << all_lines(warnings);
    const std::string line = text::warning_line("t.txt", warnings[0]);
    const std::string where = "t.txt:" + std::to_string(lines_in(c.head) + c.line) + ": ";
    EXPECT_EQ(line.rfind(where, 0), 0u) << line;
    EXPECT_NE(line.find(c.expected), std::string::npos) << line;
}

const std::string kHead = kBounds + kFrequencies;

INSTANTIATE_TEST_SUITE_P(
    Cases, LintWarnings,
    ::testing::Values(
        // Latitudes and longitudes.
        LintCase{"IntegerLatitude", kHead, "[[airport]]\nident = \"LOWI \"\nlatitude = 47\nlongitude = 11.34\n", 3,
                 "airport 1, field latitude: the integer 47 is taken as the package's own units, 0.000422926°; "
                 "write 47.0 for degrees"},
        LintCase{"IntegerLongitude", kHead,
                 "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.2\nlongitude = -11\nfrequency = 0x0420\n", 4,
                 "NDB 1, field longitude: the integer -11 is taken as the package's own units"},
        LintCase{"LatitudeBeyondThePole", kHead,
                 "[[vor]]\nident = \"INN  \"\nlatitude = 95.0\nlongitude = 11.0\nfrequency = 114.00\n", 3,
                 "VOR 1, field latitude: 95° lies beyond the pole"},
        LintCase{"PointBeyondThePole", kHead, "[[point]]\ntype = 9\nlatitude = -95.5\n", 3,
                 "point record 1, field latitude: -95.5° lies beyond the pole"},
        LintCase{"LongitudeBeyond180", kHead,
                 "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.2\nlongitude = 190.0\nfrequency = 0x0420\n", 4,
                 "NDB 1, field longitude: 190° lies beyond -180° to 180° and is stored as -170°"},
        LintCase{"OutsideTheBounds", kHead,
                 "[[vor]]\nident = \"SFO  \"\nlatitude = 37.6\nlongitude = -122.4\nfrequency = 115.80\n", 1,
                 "VOR 1: it lies at 37.6°, -122.4°, outside the package's [bounds] (46° to 48° north, 10° to 12° "
                 "east)"},
        // Just beyond an edge: the digits show the two apart.
        LintCase{"JustBeyondTheEastEdge", kHead,
                 "[[vor]]\nident = \"INN  \"\nlatitude = 47.2\nlongitude = 12.00002\nfrequency = 114.00\n", 1,
                 "VOR 1: it lies at 47.2°, 12.00001°, outside the package's [bounds] (46° to 48° north, 10° to 12° "
                 "east)"},
        // A record back in a latitude band its section left.
        LintCase{"NdbBackInABandLeft", kHead,
                 "[[ndb]]\nident = \"AA   \"\nlatitude = 47.95\nlongitude = 11.0\nfrequency = 420.0\n"
                 "[[ndb]]\nident = \"BB   \"\nlatitude = 46.1\nlongitude = 11.0\nfrequency = 420.0\n"
                 "[[ndb]]\nident = \"CC   \"\nlatitude = 47.95\nlongitude = 11.0\nfrequency = 420.0\n"
                 "[[ndb]]\nident = \"DD   \"\nlatitude = 46.1\nlongitude = 11.0\nfrequency = 420.0\n",
                 13,
                 "NDB 3, field latitude: 47.95° lies north of NDB 2, in a band of latitudes that the NDBs left before "
                 "it: the converter opens a second band of the same keys for it"},
        // Identifiers that remove.lst cannot match.
        LintCase{"AirportWithoutTrailingSpace", kHead,
                 "[[airport]]\nident = \"LOWI\"\nlatitude = 47.26\nlongitude = 11.34\n", 2,
                 "airport 1, field ident: \"LOWI\" ends after 4 characters, but remove.lst pads its entries with "
                 "spaces to 5, so \"aLOWI\" never leaves it out; write \"LOWI \""},
        LintCase{"VorWithoutTrailingSpaces", kHead,
                 "[[vor]]\nident = \"INN\"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 114.00\n", 2,
                 "VOR 1, field ident: \"INN\" ends after 3 characters, but remove.lst pads its entries with spaces "
                 "to 5, so \"vINN\" never leaves it out; write \"INN  \""},
        LintCase{"NdbWithoutTrailingSpaces", kHead,
                 "[[ndb]]\nident = \"RT\"\nlatitude = 47.2\nlongitude = 11.1\nfrequency = 0x0420\n", 2,
                 "\"nRT\" never leaves it out; write \"RT   \""},
        LintCase{"EmptyIdentifier", kHead, "[[airport]]\nlatitude = 47.26\nlongitude = 11.34\n", 1,
                 "airport 1, field ident: the identifier is empty, so no line of remove.lst can leave this record "
                 "out"},
        LintCase{"IdentifierWithACtrlZ", kHead,
                 "[[airport]]\nident_bytes = \"4C 4F 1A 49 20 00\"\nlatitude = 47.26\nlongitude = 11.34\n", 1,
                 "airport 1, field ident: \"LO\\x1AI \" holds a Ctrl-Z, which no line of remove.lst can carry"},
        LintCase{"ShortObjectIdentifier", kHead,
                 "[[object]]\nlower_latitude = 47.25\nlower_longitude = 11.33\nupper_latitude = 47.27\n"
                 "upper_longitude = 11.35\nident = \"LOW\"\n",
                 6,
                 "scenery object 1, field ident: \"LOW\" ends after 3 characters, but the converter compares the "
                 "first 4 with the airports of remove.lst, so this object is never left out with its airport; write "
                 "\"LOW \""},
        // NDB frequencies.
        LintCase{"NdbFrequencyNotBcd", kHead,
                 "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.2\nlongitude = 11.1\nfrequency = 0x03AB\n", 5,
                 "NDB 1, field frequency: 0x03AB with extension 0x00 is not decimal"},
        LintCase{"NdbExtensionNotBcd", kHead,
                 "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.2\nlongitude = 11.1\nfrequency = 0x0420\n"
                 "frequency_ext = 0x0C\n",
                 6, "NDB 1, field frequency_ext: 0x0420 with extension 0x0C is not decimal"},
        LintCase{"NdbFrequencyWrittenInDecimal", kHead,
                 "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.2\nlongitude = 11.1\nfrequency = 353\n", 5,
                 "NDB 1, field frequency: 353 is written in decimal, but the word holds the kilohertz in BCD, so it "
                 "stands for 161.0 kHz: write 353.0 for 353 kHz, or the digits in hex (0x0353)"},
        LintCase{"NdbKilohertzBelowTheBand", kHead,
                 "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.2\nlongitude = 11.1\nfrequency = 120.0\n", 5,
                 "NDB 1, field frequency: 120.0 kHz lies outside the NDB band of 190 to 1750 kHz (a float here is "
                 "kilohertz)"},
        LintCase{"NdbWordAboveTheBand", kHead,
                 "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.2\nlongitude = 11.1\nfrequency = 0x0800\n"
                 "frequency_ext = 0x10\n",
                 5, "NDB 1, field frequency: 1800.0 kHz lies outside the NDB band of 190 to 1750 kHz"},
        // Identifiers given twice, or too long for the converter.
        LintCase{"AirportIdentifierTwice", kHead, kAirport + kAirport, 6,
                 "airport 2, field ident: \"LOWI \" is the identifier of airport 1 too: the converter cannot tell "
                 "the two apart, and one line \"aLOWI \" of remove.lst leaves out both"},
        LintCase{"VorIdentifierTwiceInAnotherCase", kHead,
                 "[[vor]]\nident = \"INN  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 114.00\n"
                 "[[vor]]\nident = \"inn  \"\nlatitude = 47.3\nlongitude = 11.0\nfrequency = 114.00\n",
                 7, "VOR 2, field ident: \"inn  \" is the identifier of VOR 1 too"},
        LintCase{"SixCharacterAirportIdentifier", kHead,
                 "[[airport]]\nident = \"LOWIXX\"\nlatitude = 47.26\nlongitude = 11.34\n", 2,
                 "airport 1, field ident: \"LOWIXX\" fills all 6 bytes of the field and leaves none for the NUL "
                 "that ends it"},
        // Runway headings.
        LintCase{"RunwayHeadingLooksLikeDegrees", kHead, kAirport + kRunway + "field10 = 90\n", 11,
                 "airport 1, runway 1, field field10: 90 is 0.49° true, since field10 counts 65536ths of a turn, but "
                 "looks like degrees: write heading = 90.0 for 90°"},
        LintCase{"RunwayHeadingOf360LooksLikeDegrees", kHead, kAirport + kRunway + "field10 = 360\n", 11,
                 "airport 1, runway 1, field field10: 360 is 1.98° true, since field10 counts 65536ths of a turn, "
                 "but looks like degrees: write heading = 360.0 for 360°"},
        // A runway 25 km north, and one 25 km east, of its airport.
        LintCase{"RunwayFarNorthOfItsAirport", kHead,
                 kAirport + "[[airport.runway]]\nlatitude = 47.485\nlongitude = 11.34\nfeet = 1900\nlength = 6000\n"
                            "width = 150\n",
                 5, "airport 1, runway 1: the runway lies 25 km from its airport"},
        LintCase{"RunwayFarEastOfItsAirport", kHead,
                 kAirport + "[[airport.runway]]\nlatitude = 47.26\nlongitude = 11.6714\nfeet = 1900\nlength = 6000\n"
                            "width = 150\n",
                 5, "airport 1, runway 1: the runway lies 25 km from its airport"},
        // Geographic areas and ATIS entries.
        LintCase{"GeoAreaWithoutEntries", kHead, "[[geo_area]]\nname = \"Tyrol\"\n", 1,
                 "geo area 1: the area has no entries, so its list in the BGL file is empty"},
        LintCase{"AtisTextBeyondTheFormatsBuffer", kHead,
                 "[[atis]]\nlatitude = 47.26\nlongitude = 11.34\ncodes = [26, 0, 0, 0]\ntext = \"" +
                     std::string(200, 'A') + "\"\n",
                 5,
                 "ATIS entry 1, field text: 200 characters and a length of 217: an ATIS text holds at most 199 "
                 "characters and its NUL (a length of at most 216)"},
        LintCase{"AtisOutsideTheBounds", kHead,
                 "[[atis]]\nlatitude = 47.26\ncodes = [26, 0, 0, 0]\ntext = \"Innsbruck information\"\n", 1,
                 "ATIS entry 1: it lies at 47.26°, 0°, outside the package's [bounds]"},
        LintCase{"PointOutsideTheBounds", kHead, "[[point]]\ntype = 9\nlatitude = 47.2\nlongitude = 13.5\n", 1,
                 "point record 1: it lies at 47.2°, 13.5°, outside the package's [bounds]"},
        LintCase{"PointIntegerLongitude", kHead, "[[point]]\ntype = 9\nlatitude = 47.2\nlongitude = 11\n", 4,
                 "point record 1, field longitude: the integer 11 is taken as the package's own units"},
        // Object boxes.
        LintCase{"ObjectLatitudesSwapped", kHead,
                 "[[object]]\nlower_latitude = 47.27\nlower_longitude = 11.33\nupper_latitude = 47.25\n"
                 "upper_longitude = 11.35\n",
                 2,
                 "scenery object 1, field lower_latitude: 47.27° lies north of upper_latitude 47.25°, so the box "
                 "has no cells at all and the object vanishes: swap the two"},
        LintCase{"ObjectLatitudesSwappedWithinARow", kHead,
                 "[[object]]\nlower_latitude = 47.2501\nlower_longitude = 11.33\nupper_latitude = 47.25\n"
                 "upper_longitude = 11.35\n",
                 2, "so the box keeps only one row of cells"},
        LintCase{"ObjectLongitudesSwapped", kHead,
                 "[[object]]\nlower_latitude = 47.25\nlower_longitude = 11.35\nupper_latitude = 47.27\n"
                 "upper_longitude = 11.33\n",
                 3, "field lower_longitude: 11.35° lies east of upper_longitude 11.33°, so the box keeps only"},
        LintCase{"ObjectBeyondTheGrid", kHead,
                 "[[object]]\nlower_latitude = 85.0\nlower_longitude = 11.33\nupper_latitude = 85.5\n"
                 "upper_longitude = 11.35\n",
                 4, "field upper_latitude: 85.5° lies beyond the object grid's reach of 85.2"},
        LintCase{"ObjectLongitudeBeyond180", kHead,
                 "[[object]]\nlower_latitude = 47.25\nlower_longitude = 11.33\nupper_latitude = 47.27\n"
                 "upper_longitude = 191.0\n",
                 5, "field upper_longitude: 191° lies beyond -180° to 180°"},
        // VOR frequencies and the frequency table.
        LintCase{"VorOutsideTheBand", kHead,
                 "[[vor]]\nident = \"INN  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 120.00\n", 5,
                 "VOR 1, field frequency: 120.00 MHz lies outside the VOR band of 108.00 to 117.95 MHz: no entry of "
                 "the frequency table can lead to it"},
        LintCase{"VorFrequencyAsAnInteger", kHead,
                 "[[vor]]\nident = \"INN  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 116\n", 5,
                 "1.16 MHz lies outside the VOR band of 108.00 to 117.95 MHz (an integer here is hundredths"},
        LintCase{"VorOutsideTheTable", kHead,
                 "[[vor]]\nident = \"INN  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 113.50\n", 5,
                 "113.50 MHz lies outside [vor_frequencies] (113.70 MHz to 116.80 MHz), so the frequency table "
                 "cannot lead to this VOR"},
        LintCase{"VorOffTheRaster", kHead,
                 "[[vor]]\nident = \"INN  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 113.72\n", 5,
                 "113.72 MHz is not on the 50 kHz raster of VOR channels: the simulator tunes it as 113.70 MHz"},
        LintCase{"VorFrequencyAgainAfterAnother", kHead,
                 "[[vor]]\nident = \"AAA  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 113.70\n"
                 "[[vor]]\nident = \"BBB  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 114.10\n"
                 "[[vor]]\nident = \"CCC  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 113.70\n",
                 15, "VOR 3, field frequency: the channel of 113.70 MHz already has its block of VORs, from VOR 1"},
        LintCase{"FrequencyTableLeftOut", kBounds,
                 "[[vor]]\nident = \"INN  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 108.00\n", 1,
                 "[vor_frequencies]: missing: the lowest and highest VOR frequencies are then 108.00 MHz"},
        LintCase{"FrequencyTableUpsideDown", kBounds, "[vor_frequencies]\nlowest = 116.80\nhighest = 113.70\n", 1,
                 "[vor_frequencies]: lowest (116.80 MHz) lies above highest (113.70 MHz): the frequency table is then empty"},
        LintCase{"FrequencyTableOutsideTheBand", kBounds, "[vor_frequencies]\nlowest = 107.00\nhighest = 113.70\n",
                 2, "[vor_frequencies], field lowest: 107.00 MHz lies outside the VOR band"},
        LintCase{"FrequencyTableJustAboveTheBand", kBounds, "[vor_frequencies]\nlowest = 113.70\nhighest = 118.00\n",
                 3, "[vor_frequencies], field highest: 118.00 MHz lies outside the VOR band"},
        // Bounds.
        LintCase{"BoundsLeftOut", "", kFrequencies, 1, "[bounds]: missing: the package's area bounds are then all 0"},
        LintCase{"BoundsUpsideDown", "",
                 "[bounds]\nnorth = 46.0\nsouth = 48.0\neast = 12.0\nwest = 10.0\n" + kFrequencies, 1,
                 "[bounds]: north (46°) lies south of south (48°): the two are swapped"},
        // Runways.
        LintCase{"RunwayOfNoLength", kHead,
                 kAirport + "[[airport.runway]]\nlatitude = 47.26\nlongitude = 11.34\nfeet = 1900\nwidth = 150\n", 5,
                 "airport 1, runway 1, field length: 0 ft: real runways are 100 to 20000 ft long"},
        LintCase{"RunwayTooWide", kHead,
                 kAirport + "[[airport.runway]]\nlatitude = 47.26\nlongitude = 11.34\nfeet = 1900\nlength = 6000\n"
                            "width = 600\n",
                 10,
                 "airport 1, runway 1, field width: 600 ft: real runways are 10 to 500 ft wide"},
        LintCase{"RunwayWiderThanLong", kHead,
                 kAirport + "[[airport.runway]]\nlatitude = 47.26\nlongitude = 11.34\nfeet = 1900\nlength = 150\n"
                            "width = 400\n",
                 10, "field width: 400 ft is more than the length, 150 ft: the two look swapped"},
        LintCase{"RunwayTooHigh", kHead,
                 kAirport + "[[airport.runway]]\nlatitude = 47.26\nlongitude = 11.34\nfeet = 19000\nlength = 6000\n"
                            "width = 150\n",
                 8, "field feet: an elevation of 19000 ft"},
        LintCase{"RunwayNegativeThreshold", kHead, kAirport + kRunway + "d1 = -20\n", 11,
                 "field d1: a displaced threshold of -20 ft: it must not be negative"},
        LintCase{"RunwayThresholdsLeaveNothing", kHead, kAirport + kRunway + "d1 = 3000\nd2 = 3000\n", 12,
                 "field d2: the displaced thresholds d1 + d2 (6000 ft) leave nothing of the 6000 ft runway"},
        LintCase{"RunwayFarFromItsAirport", kHead,
                 kAirport + "[[airport.runway]]\nlongitude = 11.34\nfeet = 1900\nlength = 6000\nwidth = 150\n", 5,
                 "airport 1, runway 1: the runway lies 5252 km from its airport"},
        // Counts that differ from the records.
        LintCase{"CountOfAirports", kHead, "[counts]\nairports = 2\n" + kAirport, 2,
                 "[counts], field airports: 2, but the text has 1 [[airport]] record: the converter reads 2"},
        LintCase{"CountOfRunways", kHead, kAirport + "runway_count = 3\n" + kRunway, 5,
                 "airport 1, field runway_count: 3 runways are given but 1 follow"},
        LintCase{"CountOfGeoAreaEntries", kHead, "[[geo_area]]\nname = \"Tyrol\"\nentry_count = 2\n", 3,
                 "geo area 1, field entry_count: 2 entries are given but 0 follow"},
        LintCase{"AtisLengthBeyondItsText", kHead,
                 "[[atis]]\nlatitude = 47.26\nlongitude = 11.34\ncodes = [26, 0, 0, 0]\nlength = 40\ntext_bytes = \"41 42 00\"\n", 5,
                 "ATIS entry 1, field length: 40, but the text holds 3 bytes"},
        LintCase{"AtisTextWithoutNul", kHead,
                 "[[atis]]\nlatitude = 47.26\nlongitude = 11.34\ncodes = [26, 0, 0, 0]\ntext_bytes = \"41 42\"\n", 5,
                 "ATIS entry 1, field text_bytes: the text has no NUL"}),
    [](const ::testing::TestParamInfo<LintCase>& param_info) { return std::string(param_info.param.name); });

TEST(LintWarnings, SoundTextsGiveNone) {
    const std::string sound = kHead + kAirport + kRunway +
                              "[[vor]]\nident = \"INN  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 114.00\n"
                              "[[object]]\nlower_latitude = 47.25\nlower_longitude = 11.33\nupper_latitude = 47.27\n"
                              "upper_longitude = 11.35\nident = \"LOWI\"\n"
                              "[[atis]]\nlatitude = 47.26\nlongitude = 11.34\ncodes = [26, 0, 0, 0]\ntext = \"Innsbruck information\"\n";
    EXPECT_EQ(all_lines(lint(sound)), "");
    // The band's edges, a channel on the half raster and the shortest and
    // narrowest runway that real ones have.
    const std::string edges = kBounds + "[vor_frequencies]\nlowest = 108.00\nhighest = 117.95\n" + kAirport +
                              "[[airport.runway]]\nlatitude = 47.26\nlongitude = 11.34\nfeet = 1900\nlength = 100\n"
                              "width = 10\n"
                              "[[vor]]\nident = \"LOW  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 108.00\n"
                              "[[vor]]\nident = \"MID  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 114.85\n"
                              "[[vor]]\nident = \"TOP  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 117.95\n"
                              // the NDB band's top, the bounds' east edge, the longest ATIS text
                              "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.2\nlongitude = 11.1\nfrequency = 1750.0\n"
                              "[[airport]]\nident = \"EAST \"\nlatitude = 47.26\nlongitude = 12.0\n"
                              "[[atis]]\nlatitude = 47.26\nlongitude = 11.34\ncodes = [26, 0, 0, 0]\ntext = \"" +
                              std::string(199, 'A') + "\"\n";
    EXPECT_EQ(all_lines(lint(edges)), "");
    // North to south opens each band once, and each VOR frequency block has
    // bands of its own.
    const std::string falling = kHead +
                                "[[ndb]]\nident = \"AA   \"\nlatitude = 47.95\nlongitude = 11.0\nfrequency = 420.0\n"
                                "[[ndb]]\nident = \"BB   \"\nlatitude = 46.1\nlongitude = 11.0\nfrequency = 420.0\n"
                                "[[vor]]\nident = \"NNN  \"\nlatitude = 47.95\nlongitude = 11.0\nfrequency = 114.00\n"
                                "[[vor]]\nident = \"SSS  \"\nlatitude = 46.1\nlongitude = 11.0\nfrequency = 115.00\n"
                                "[[vor]]\nident = \"MMM  \"\nlatitude = 47.95\nlongitude = 11.0\nfrequency = 116.00\n";
    EXPECT_EQ(all_lines(lint(falling)), "");
    const Bytes sample = testing::read_file(ZEB_SAMPLE_TEXT);
    const std::string sample_text(sample.begin(), sample.end());
    EXPECT_EQ(all_lines(lint(sample_text)), "");
    // zebdump's text of the same package writes out every field the sample
    // leaves out, its NDBs' frequency 0.0 among them: it lints alike, in
    // either form.
    const text::PackageText packed = text::text_to_package(sample_text, "bayarea.txt");
    for (const text::TextForm form : {text::TextForm::units, text::TextForm::raw})
        EXPECT_EQ(all_lines(lint(text::package_to_text(packed, "SAMPLE.zeb", "", form))), "");
    // A frequency of 0 is the value a left-out field takes, however written.
    for (const char* zero : {"frequency = 0.0\n", "frequency = 0\n", "frequency = 0x0000\nfrequency_ext = 0\n"})
        EXPECT_EQ(all_lines(lint(kHead + "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.2\nlongitude = 11.1\n" + zero)), "")
                << zero;
}

TEST(LintWarnings, ComeInTheOrderOfTheirLines) {
    // The count's warning is found only at the end, the latitude's at its record.
    const std::string text = kHead + "[counts]\nairports = 2\n" +
                             "[[airport]]\nident = \"LOWI \"\nlatitude = 47\nlongitude = 11.34\n";
    const std::vector<text::TextWarning> warnings = lint(text);
    ASSERT_EQ(warnings.size(), 2u) << all_lines(warnings);
    EXPECT_EQ(warnings[0].line, lines_in(kHead) + 2) << all_lines(warnings);
    EXPECT_EQ(warnings[0].record, "[counts]");
    EXPECT_EQ(warnings[1].line, lines_in(kHead) + 5);
}

// The complete example of zeb-text(5) packs without a warning.
TEST(LintWarnings, TheManualPagesExampleIsSound) {
    const Bytes page = testing::read_file(ZEB_MAN_DIR "/zeb-text.5");
    const std::string roff(page.begin(), page.end());
    const std::size_t example = roff.find("\n.SH EXAMPLE\n");
    ASSERT_NE(example, std::string::npos);
    const std::size_t from = roff.find("\n.nf\n", example) + 5, to = roff.find("\n.fi\n", example);
    ASSERT_LT(from, to);
    std::string text = roff.substr(from, to - from + 1);
    for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) text.erase(at, 1);
    std::vector<text::TextWarning> warnings;
    const text::PackageText package = text::text_to_package(text, "zeb-text.5", &warnings);
    EXPECT_EQ(all_lines(warnings), "");
    ASSERT_EQ(package.package.airports.size(), 1u);
    EXPECT_EQ(package.package.airports[0].runways.size(), 1u);
    EXPECT_EQ(package.package.vors.size(), 1u);
    EXPECT_EQ(package.package.ndbs.size(), 1u);
    ASSERT_EQ(package.package.atis.size(), 1u);
    ASSERT_EQ(package.package.points.size(), 1u);
    // The broadcast stands at its airport, and the point beside it.
    const pkg::Airport& airport = package.package.airports[0];
    const pkg::Atis& atis = package.package.atis[0];
    EXPECT_NEAR(longitude24_degrees(atis.longitude()), longitude32_degrees(airport.longitude), 1e-4);
    EXPECT_NEAR(beacon_latitude(atis.latitude), metre_latitude(airport.latitude), 1e-4);
    EXPECT_NEAR(longitude24_degrees(package.package.points[0].longitude()), 11.35, 1e-4);
}

using testing::RunResult;
using testing::TempFolder;

RunResult zebpack(const TempFolder& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {zebpack_path()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testing::run_program(argv, folder.path());
}

TEST(ZebpackCheck, WarnsWhenPackingStrictRefusesCheckWritesNothing) {
    TempFolder folder;
    folder.write_text("P.txt", kHead + "[[airport]]\nident = \"LOWI\"\nlatitude = 47.26\nlongitude = 11.34\n");
    const std::string warning = "P.txt:10: airport 1, field ident: \"LOWI\" ends after 4 characters";

    const RunResult packed = zebpack(folder, {"P.txt", "-o", "P.zeb"});
    EXPECT_EQ(packed.status, 0);
    EXPECT_EQ(packed.output.rfind(warning, 0), 0u) << packed.output;
    // The run ends with the count of its warnings.
    EXPECT_TRUE(packed.output.ends_with("\nzebpack: 1 warning\n")) << packed.output;
    EXPECT_TRUE(folder.exists("P.zeb"));

    const RunResult strict = zebpack(folder, {"--strict", "P.txt", "-o", "Q.zeb"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_NE(strict.output.find("\nzebpack: no package written: --strict and 1 warning\n"), std::string::npos)
        << strict.output;
    EXPECT_FALSE(folder.exists("Q.zeb"));
    folder.write_text("T.txt", kHead + "[[airport]]\nident = \"LOWI\"\nlatitude = 47\nlongitude = 11.34\n");
    const RunResult two = zebpack(folder, {"--strict", "T.txt", "-o", "Q.zeb"});
    EXPECT_NE(two.output.find("\nzebpack: no package written: --strict and 2 warnings\n"), std::string::npos)
        << two.output;

    const RunResult check = zebpack(folder, {"--check", "P.txt"});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.output.rfind(warning, 0), 0u) << check.output;
    EXPECT_TRUE(check.output.ends_with("\nzebpack: 1 warning\n")) << check.output;
    const RunResult check_two = zebpack(folder, {"--check", "--strict", "T.txt"});
    EXPECT_EQ(check_two.status, 1);
    EXPECT_TRUE(check_two.output.ends_with("\nzebpack: 2 warnings\n")) << check_two.output;
    EXPECT_EQ(zebpack(folder, {"--check", "P.txt", "-o", "R.zeb"}).status, 2);
    EXPECT_FALSE(folder.exists("R.zeb"));

    folder.write_text("S.txt", kHead + kAirport);
    const RunResult sound = zebpack(folder, {"--check", "--strict", "S.txt"});
    EXPECT_EQ(sound.status, 0);
    EXPECT_EQ(sound.output, "");
}

// Texts after the first edit the package so far, in order: a record of
// the same kind and identifier (for a beacon, and frequency) replaces the
// one before, the one within 5 km where several match; other records are
// added in their place south to north; [[remove]] takes one out; a later
// [vor_frequencies] wins. What cannot be matched is a mistake at its line.
TEST(ZebpackEdits, LaterTextsReplaceAddAndRemoveRecords) {
    TempFolder folder;
    const std::string base =
        kBounds + kFrequencies +
        "[[airport]]\nident = \"AAAA \"\nlatitude = 46.5\nlongitude = 11.0\n"
        "[[airport.runway]]\nlatitude = 46.5\nlongitude = 11.0\nlength = 5000\nwidth = 150\n"
        "[[airport]]\nident = \"BBBB \"\nlatitude = 47.5\nlongitude = 11.0\n"
        "[[vor]]\nident = \"INN  \"\nlatitude = 46.2\nlongitude = 10.5\nfrequency = 114.00\nname = \"SOUTH\"\n"
        "[[vor]]\nident = \"INN  \"\nlatitude = 47.2\nlongitude = 11.0\nfrequency = 114.00\nname = \"NORTH\"\n"
        "[[vor]]\nident = \"KPT  \"\nlatitude = 47.3\nlongitude = 11.2\nfrequency = 116.80\n"
        "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.4\nlongitude = 11.1\nfrequency = 420.0\n"
        "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.41\nlongitude = 11.1\nfrequency = 420.5\nname = \"HALF\"\n";
    folder.write_text("base.txt", base);
    folder.write_text("mine.txt",
                      "[vor_frequencies]\nlowest = 114.00\nhighest = 117.00\n"
                      "[[airport]]\nident = \"CCCC \"\nlatitude = 46.9\nlongitude = 11.5\n"
                      "[[airport]]\nident = \"AAAA \"\nlatitude = 46.5\nlongitude = 11.0\n"
                      "[[airport.runway]]\nlatitude = 46.5\nlongitude = 11.0\nlength = 7000\nwidth = 150\n"
                      // The only BBBB, moved farther than 5 km, is still the one it replaces.
                      "[[airport]]\nident = \"BBBB \"\nlatitude = 47.45\nlongitude = 11.0\n"
                      "[[vor]]\nident = \"INN  \"\nlatitude = 47.21\nlongitude = 11.0\nfrequency = 114.00\n"
                      "name = \"NORTH MOVED\"\n"
                      // The NDBs at 420.0 and 420.5 kHz share their first word: each edit
                      // names one of them.
                      "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.41\nlongitude = 11.1\nfrequency = 420.5\n"
                      "name = \"HALF MOVED\"\n"
                      "[[remove]]\nkind = \"ndb\"\nident = \"RTT\"\nfrequency = 420.0\n");
    const RunResult packed = zebpack(folder, {"base.txt", "mine.txt", "-o", "P.zeb"});
    ASSERT_EQ(packed.status, 0) << packed.output;
    // The base's own warnings (two VORs, two NDBs of one identifier), none of the edits.
    EXPECT_EQ(packed.output.rfind("base.txt:29: VOR 2, field ident: ", 0), 0u) << packed.output;
    EXPECT_TRUE(packed.output.ends_with("\nzebpack: 2 warnings\n")) << packed.output;
    const pkg::Package p = text::parse_package(folder.read("P.zeb")).text.package;
    ASSERT_EQ(p.airports.size(), 3u);
    EXPECT_EQ(p.airports[0].ident.substr(0, 4), "AAAA");
    EXPECT_EQ(p.airports[1].ident.substr(0, 4), "CCCC");
    EXPECT_EQ(p.airports[2].ident.substr(0, 4), "BBBB");
    EXPECT_NE(p.airports[2].latitude, text::text_to_package(base, "base.txt").package.airports[1].latitude);
    ASSERT_EQ(p.airports[0].runways.size(), 1u);
    EXPECT_EQ(p.airports[0].runways[0].length, 7000);
    ASSERT_EQ(p.vors.size(), 3u);
    EXPECT_EQ(std::string(p.vors[0].name.c_str()), "SOUTH");
    EXPECT_EQ(std::string(p.vors[1].name.c_str()), "NORTH MOVED");
    EXPECT_EQ(p.vors[2].ident.substr(0, 3), "KPT");
    ASSERT_EQ(p.ndbs.size(), 1u);
    EXPECT_EQ(std::string(p.ndbs[0].name.c_str()), "HALF MOVED");
    EXPECT_EQ(p.vor_frequencies.highest, 11700);
    EXPECT_EQ(p.bounds.north, text::text_to_package(base, "base.txt").package.bounds.north);

    const struct {
        const char* what;
        std::string edits;
        std::string says;
    } mistakes[] = {
        {"a removal that matches nothing", "# a comment\n[[remove]]\nkind = \"vor\"\nident = \"XXX\"\n",
         "e.txt:2: [[remove]] of vor XXX matches no record of the texts before\n"},
        {"a removal that matches two", "[[remove]]\nkind = \"vor\"\nident = \"INN\"\nfrequency = 114.00\n",
         "e.txt:1: [[remove]] of vor INN on 114.00 MHz matches 2 records of the texts before: give its position "
         "(latitude and longitude) to name one\n"},
        {"an edit between two of its name",
         "[[vor]]\nident = \"INN  \"\nlatitude = 46.7\nlongitude = 10.7\nfrequency = 114.00\n",
         "e.txt:1: [[vor]] INN on 114.00 MHz matches 2 records of the texts before (at 46.2, 10.5; 47.2, 11), and none "
         "lies within 5 km of 46.7, 10.7: give the position of the one meant\n"},
        {"counts in an edit", "[counts]\nvors = 1\n",
         "e.txt:1: [counts] belongs to the first text, which the others edit\n"},
    };
    for (const auto& m : mistakes) {
        SCOPED_TRACE(m.what);
        folder.write_text("e.txt", m.edits);
        const RunResult r = zebpack(folder, {"base.txt", "e.txt", "-o", "Q.zeb"});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.output.ends_with("own\n" + m.says)) << r.output;
        EXPECT_FALSE(folder.exists("Q.zeb"));
    }
    // Where two of a name lie within 5 km, a position near both names neither.
    folder.write_text("close.txt", kBounds + kFrequencies +
                                       "[[vor]]\nident = \"INN  \"\nlatitude = 46.2\nlongitude = 10.5\nfrequency = 114.00\n"
                                       "[[vor]]\nident = \"INN  \"\nlatitude = 46.22\nlongitude = 10.5\nfrequency = 114.00\n"
                                       "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.4\nlongitude = 11.1\nfrequency = 420.0\n"
                                       "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.41\nlongitude = 11.1\nfrequency = 420.5\n");
    folder.write_text("e.txt", "[[vor]]\nident = \"INN  \"\nlatitude = 46.21\nlongitude = 10.5\nfrequency = 114.00\n");
    const RunResult between = zebpack(folder, {"close.txt", "e.txt", "-o", "Q.zeb"});
    EXPECT_EQ(between.status, 1);
    EXPECT_TRUE(between.output.ends_with(
        "e.txt:1: [[vor]] INN on 114.00 MHz matches 2 records of the texts before (at 46.2, 10.5; 46.22, 10.5), and "
        "several lie within 5 km of 46.21, 10.5: give the position of the one meant\n"))
        << between.output;
    EXPECT_FALSE(folder.exists("Q.zeb"));
    // The NDBs at 420.0 and 420.5 kHz share their first word: an edit names one of them.
    folder.write_text("e.txt", "[[ndb]]\nident = \"RTT  \"\nlatitude = 47.41\nlongitude = 11.1\nfrequency = 420.5\n"
                               "name = \"HALF\"\n");
    ASSERT_EQ(zebpack(folder, {"close.txt", "e.txt", "-o", "Q.zeb"}).status, 0);
    const pkg::Package half = text::parse_package(folder.read("Q.zeb")).text.package;
    ASSERT_EQ(half.ndbs.size(), 2u);
    EXPECT_EQ(std::string(half.ndbs[1].name.c_str()), "HALF");
    // The one within 5 km of a position given is removed.
    folder.write_text("e.txt", "[[remove]]\nkind = \"vor\"\nident = \"INN\"\nlatitude = 46.21\nlongitude = 10.5\n");
    ASSERT_EQ(zebpack(folder, {"base.txt", "e.txt", "-o", "R.zeb"}).status, 0);
    const pkg::Package removed = text::parse_package(folder.read("R.zeb")).text.package;
    ASSERT_EQ(removed.vors.size(), 2u);
    EXPECT_EQ(std::string(removed.vors[0].name.c_str()), "NORTH");
}

}  // namespace
}  // namespace zeb::tools_test
