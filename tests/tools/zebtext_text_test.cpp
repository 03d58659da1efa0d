// The package text itself: the exact spellings zebdump chooses, the units a
// hand-written text may use, text fixtures that give the package writer's
// packages, and the line and field of every mistake.
#include <gtest/gtest.h>

#include "tools/zebtext/package_text.hpp"
#include "tools/zebtext/text_reader.hpp"
#include "tools/zebtext/text_writer.hpp"

namespace zeb::tools_test {
namespace {

std::string dump(const Bytes& bytes) {
    const text::ParsedPackage parsed = text::parse_package(bytes);
    return text::package_to_text(parsed.text, "P.zeb", parsed.damage);
}

Bytes pack(const std::string& text) { return text::assemble(text::text_to_package(text, "t.txt")); }

void expect_lines(const std::string& text, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line << "\n" << text;
}

TEST(ZebtextText, ExactSpellingsOfBytesThatAreNotPlainText) {
    pkg::Package p;
    pkg::Airport a;
    a.ident = std::string("KS\0A", 4);  // a byte after the NUL
    p.airports = {a};
    pkg::SceneryObject o;
    o.lower_latitude = std::numeric_limits<double>::quiet_NaN();
    o.lower_longitude = -0.0;
    o.upper_latitude = 0.1;
    o.upper_longitude = 1e300;
    o.ident = "KSFO";
    p.objects = {o};
    pkg::Atis padded;
    padded.text = std::string("ABC\0\0\0", 6);  // L = 22: three NULs
    pkg::Atis binary;
    binary.text = "\x01Z";
    p.atis = {padded, binary};
    p.airport_count = -3;  // no record is read; the one above stands after the count as bytes of the VOR section
    const std::string text = dump(p.bytes());
    EXPECT_NE(text.find("\n[counts] "), std::string::npos) << text;
    expect_lines(text, {"airports = -3"});
    p.airport_count.reset();
    expect_lines(dump(p.bytes()),
                 {"ident_bytes = \"4B 53 00 41 00 00\"", "lower_latitude = \"0x7FF8000000000000\" # a NaN, by its bits",
                  "lower_longitude = -0.0", "upper_latitude = 0.1", "upper_longitude = 1e+300", "ident = \"KSFO\"",
                  "length = 22", "text = \"ABC\"", "text_bytes = \"01 5A\""});
}

TEST(ZebtextText, ADamagedPackageKeepsItsLastBytesAsTheTail) {
    pkg::Package p;
    p.airports.resize(2);
    Bytes bytes = p.bytes();
    bytes.resize(16 + 2 + 18 + 5);  // airport 2 starts at 36; 5 of its 18 bytes
    const text::ParsedPackage parsed = text::parse_package(bytes);
    EXPECT_EQ(parsed.damage, "the package ends inside airport 2, which starts at offset 36");
    const std::string text = dump(bytes);
    expect_lines(text, {"# This package is damaged: the package ends inside airport 2, which starts at offset 36.",
                        "bytes = \"00 00 00 00 00\"", "airports = 2"});
    EXPECT_NE(text.find("\nafter = \"airports\" "), std::string::npos) << text;
    EXPECT_EQ(text.find("[vor_frequencies]"), std::string::npos);
    EXPECT_EQ(pack(text), bytes);

    Bytes longer = pkg::Package{}.bytes();
    longer.push_back(0xAB);
    EXPECT_EQ(text::parse_package(longer).damage,
              "1 byte follows the last ATIS entry, from offset 34; the converter never reads them");
    expect_lines(dump(longer), {"bytes = \"AB\""});
    EXPECT_NE(dump(longer).find("\nafter = \"atis\" "), std::string::npos);
}

// Text fixtures: what a test writes by hand gives the package writer's package.
TEST(ZebtextText, HandWrittenTextGivesThePackageWritersPackage) {
    pkg::Package p;
    p.bounds = {4500000, 0, -1073741824, 0};
    pkg::Airport a;
    a.ident = "KSFO ";
    a.latitude = 4500000;      // 40.4929137 degrees
    a.longitude = -1073741824;  // -90 degrees
    pkg::Runway r;
    r.length = 2000;
    a.runways = {r};
    a.runway_count = 3;  // a count the records do not fill
    p.airports = {a};
    p.vor_frequencies.lowest = 11370;
    p.vor_frequencies.highest = 11680;
    pkg::Vor v;
    v.latitude = 2250000;           // 40.4929125 degrees
    v.longitude = -2097152;  // -45 degrees
    v.ident = "SFO  ";
    v.name = "SAN FRANCISCO";
    v.frequency = 11580;
    p.vors = {v};
    p.ndb_count = -1;
    pkg::Atis atis;
    atis.codes = {9, 0, 0, 0};
    atis.text = std::string("ABC") + std::string(11, '\0');
    p.atis = {atis};
    EXPECT_EQ(pack("[bounds]\n"
                   "north = 40.4929137\n"
                   "east = -90.0\n"
                   "[vor_frequencies]\n"
                   "lowest = 113.70\n"
                   "highest = 11680\n"
                   "[counts]\n"
                   "ndbs = -1\n"
                   "[[airport]]\n"
                   "ident = \"KSFO \"\n"
                   "latitude = 4500000\n"
                   "longitude = -90.0\n"
                   "runway_count = 3\n"
                   "[[airport.runway]]\n"
                   "length = 2000\n"
                   "[[vor]]\n"
                   "latitude = 40.4929125\n"
                   "longitude = -45.0\n"
                   "ident = \"SFO  \"\n"
                   "name = \"SAN FRANCISCO\"\n"
                   "frequency = 115.80\n"
                   "[[atis]]\n"
                   "codes = [9, 0, 0, 0]\n"
                   "length = 30\n"
                   "text = \"ABC\"\n"),
              p.bytes());
    EXPECT_EQ(pack("[tail]\nafter = \"bounds\"\nbytes = [\"FF 01\", \"02\"]\n"),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 1, 2}));
}

TEST(ZebtextText, AMistakeNamesTheLineAndTheField) {
    struct Case {
        std::string text, message;
    };
    const std::vector<Case> cases = {
        {"[[airport]]\nlatitud = 3\n", "t.txt:2: airport 1: unknown field 'latitud'"},
        {"[[airport]]\n[[airport]]\nrange = 300\n", "t.txt:3: airport 2, field range: 300 lies outside 0 to 255"},
        {"[[airport]]\n[[airport.runway]]\nwidth = 1.5\n",
         "t.txt:3: airport 1, runway 1, field width: expected an integer, found a float"},
        {"[[vor]]\nname = \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"\n",
         "t.txt:2: VOR 1, field name: 26 characters where the record holds 24"},
        {"[[ndb]]\nident_bytes = \"41 42\"\n", "t.txt:2: NDB 1, field ident_bytes: 2 bytes where the record holds 5"},
        {"[[ndb]]\nlatitude = 200.0\n", "t.txt:2: NDB 1, field latitude: 200 degrees do not fit the field"},
        {"[[point]]\nbody4 = \"00 11 2\"\n",
         "t.txt:2: point record 1, field body4: expected pairs of hex digits, separated by spaces or not"},
        {"[[object]]\nlower_latitude = \"north\"\n",
         "t.txt:2: scenery object 1, field lower_latitude: a string here must be 0x and 16 hex digits, the bits of a "
         "double"},
        {"[[geo_area]]\nname = \"tab\\there\"\n",
         "t.txt:2: geo area 1, field name: only printable ASCII fits a text field; give other bytes as name_bytes"},
        {"[[atis]]\nlength = 20\ntext = \"ABCDE\"\n",
         "t.txt:3: ATIS entry 1, field text: 5 characters, but a length of 20 leaves room for 4"},
        {"[counts]\nairports = 40000\n", "t.txt:2: [counts], field airports: 40000 lies outside -32768 to 32767"},
        {"[tail]\nafter = \"airports\"\n[[vor]]\n",
         "t.txt:3: VOR 1 lies beyond the end that [tail] marks (after = \"airports\")"},
        {"[tail]\nafter = \"middle\"\n", "t.txt:2: [tail], field after: 'middle' names no item of a package"},
        {"colour = 1\n", "t.txt:1: unknown field 'colour'"},
    };
    for (const Case& c : cases) {
        try {
            pack(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const text::TextError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
    // A mistake of TOML itself is reported by its line too.
    try {
        pack("[[airport]]\nident = \"KSFO\"\n[[vor]\n");
        ADD_FAILURE() << "accepted";
    } catch (const text::TextError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("t.txt:3: ", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace zeb::tools_test
