// The package text itself: the exact spellings zebdump chooses, the units a
// hand-written text may use, text fixtures that give the package writer's
// packages, and the line and field of every mistake.
#include <gtest/gtest.h>

#include "tools/package_text/encodings.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_reader.hpp"
#include "tools/package_text/text_writer.hpp"
#include "tools/package_text/toml_reading.hpp"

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

TEST(PackageTextText, ExactSpellingsOfBytesThatAreNotPlainText) {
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

TEST(PackageTextText, ADamagedPackageKeepsItsLastBytesAsTheTail) {
    pkg::Package p;
    p.airports.resize(2);
    Bytes bytes = p.bytes();
    bytes.resize(16 + 2 + 18 + 5);  // airport 2 starts at 36; 5 of its 18 bytes
    const text::ParsedPackage parsed = text::parse_package(bytes);
    EXPECT_EQ(parsed.damage, "airport section, record 2: the file ends inside it");
    const std::string text = dump(bytes);
    expect_lines(text, {"# This package is damaged: airport section, record 2: the file ends inside it.",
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
TEST(PackageTextText, HandWrittenTextGivesThePackageWritersPackage) {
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

// A value written in its unit packs to the bytes the converter reads for
// it, rounded to the nearest unit of the field, and the raw field beside it
// is still read.
TEST(PackageTextText, UnitFormsPackToTheFieldsTheyMean) {
    const auto runway = [](const std::string& line) {
        return text::text_to_package("[[airport]]\n[[airport.runway]]\n" + line + "\n", "t.txt")
            .package.airports.at(0)
            .runways.at(0)
            .field10;
    };
    EXPECT_EQ(runway("heading = 90.0"), 0x4000);
    EXPECT_EQ(runway("heading = 90"), 0x4000);  // degrees, whatever the spelling
    EXPECT_EQ(runway("heading = 65.0"), 0x2E39);  // 11832.9 units, to the nearest
    EXPECT_EQ(runway("heading = -90.0"), 0xC000);
    EXPECT_EQ(runway("heading = 360.0"), 0x0000);
    EXPECT_EQ(runway("field10 = 0x2E39"), 0x2E39);

    const auto atis = [](const std::string& lines) {
        return text::text_to_package("[[atis]]\n" + lines + "\n", "t.txt").package.atis.at(0).field5;
    };
    EXPECT_EQ(atis("longitude = -122.375"), 0x00A8FA50u);  // -5703088 units of 2^24 to the turn
    EXPECT_EQ(atis("longitude = 90.0\nbyte8 = 0x12"), 0x12400000u);
    EXPECT_EQ(atis("longitude = -1"), 0x00FFFFFFu);  // an integer is the field's own units
    EXPECT_EQ(atis("field5 = 0x12345678"), 0x12345678u);

    const auto point = [](const std::string& lines) {
        const auto b = text::text_to_package("[[point]]\n" + lines + "\n", "t.txt").package.points.at(0).body4;
        return text::hex_bytes(b);
    };
    EXPECT_EQ(point("longitude = -122.25"), "11 11 A9 00 00 00");
    EXPECT_EQ(point("longitude = -122.25\nbytes9 = \"01 02 03\""), "11 11 A9 01 02 03");
    EXPECT_EQ(point("body4 = \"11 11 A9 00 00 07\""), "11 11 A9 00 00 07");

    const auto ndb = [](const std::string& line) {
        const NdbRecord n = text::text_to_package("[[ndb]]\n" + line + "\n", "t.txt").package.ndbs.at(0);
        return std::pair<int, int>{n.frequency, n.frequency_ext};
    };
    EXPECT_EQ(ndb("frequency = 353.0"), (std::pair{0x0353, 0x00}));
    EXPECT_EQ(ndb("frequency = 1750.5"), (std::pair{0x0750, 0x15}));
    EXPECT_EQ(ndb("frequency = 382.04"), (std::pair{0x0382, 0x00}));  // to the nearest 100 Hz
    EXPECT_EQ(ndb("frequency = 0x0353\nfrequency_ext = 0x05"), (std::pair{0x0353, 0x05}));

    const auto vor = [](const std::string& line) {
        return text::text_to_package("[[vor]]\n" + line + "\n", "t.txt").package.vors.at(0).frequency;
    };
    EXPECT_EQ(vor("frequency = 114.85"), 11485);
    EXPECT_EQ(vor("frequency = 11485"), 11485);
}

// zebdump writes the unit form where it gives the same bytes, the raw form
// where it does not or where asked.
TEST(PackageTextText, TheUnitFormStandsWhereItGivesTheSameBytes) {
    pkg::Package p;
    pkg::Airport a;
    pkg::Runway r;
    r.field10 = 0x4000;
    a.runways = {r};
    p.airports = {a};
    pkg::Ndb decimal, not_decimal, other_spelling;
    decimal.frequency = 0x0353;
    not_decimal.frequency = 0x03AB;
    other_spelling.frequency = 0x1750;  // 1750 kHz, but 1750.0 packs as 0x0750 and 0x10
    p.ndbs = {decimal, not_decimal, other_spelling};
    pkg::Atis atis;
    atis.field5 = 0x12400000;
    atis.text = std::string("A\0", 2);
    p.atis = {atis};
    const text::ParsedPackage parsed = text::parse_package(p.bytes());
    const std::string units = text::package_to_text(parsed.text, "P.zeb", "");
    expect_lines(units, {"heading = 90.0                    # degrees true",
                         "frequency = 353.0                 # kHz",
                         "frequency = 0x03AB                # BCD kilohertz (not decimal digits)",
                         "frequency = 0x1750                # 1750.0 kHz",
                         "longitude = 90.0                  # degrees east",
                         "byte8 = 0x12                      # copied to the ATIS record's byte 9"});
    EXPECT_EQ(units.find("field10"), std::string::npos);
    const std::string raw = text::package_to_text(parsed.text, "P.zeb", "", text::TextForm::raw);
    expect_lines(raw, {"field10 = 0x4000                  # heading 90.00° true, in 65536ths of a turn",
                       "frequency = 0x0353                # 353.0 kHz",
                       "field5 = 0x12400000               # longitude 90.000000° in the low 24 bits"});
    EXPECT_EQ(raw.find("heading ="), std::string::npos);
    EXPECT_EQ(pack(units), p.bytes());
    EXPECT_EQ(pack(raw), p.bytes());
}

TEST(PackageTextText, AMistakeNamesTheLineAndTheField) {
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
        // What an author forgets: a record's header, the padding an object does not take.
        {"[vor_frequencies]\nlowest = 114.00\nident = \"INN  \"\n",
         "t.txt:3: [vor_frequencies]: unknown field 'ident': ident is a field of [[airport]], [[vor]], [[ndb]] or "
         "[[object]]; is the record's header missing above it?"},
        {"[[airport.runway]]\nlength = 6000\n",
         "t.txt:1: a [[airport.runway]] belongs to the [[airport]] above it: write [[airport]] and its fields first"},
        {"[[object]]\nident = \"PHOG \"\n",
         "t.txt:2: scenery object 1, field ident: 5 characters where the record holds 4, and the spaces at its end do "
         "not fit: write \"PHOG\""},
        {"[[atis]]\ntext = \"" + std::string(70000, 'A') + "\"\n",
         "t.txt:2: ATIS entry 1, field text: 70000 characters, more than an ATIS entry can hold: its 16-bit length "
         "leaves room for 65518, and the format keeps texts to 199"},
        // A unit form beside its raw field, or a raw field written in the unit.
        {"[[airport]]\n[[airport.runway]]\nfield10 = 0x4000\nheading = 90.0\n",
         "t.txt:4: airport 1, runway 1, field heading: give either field10 or heading"},
        {"[[airport]]\n[[airport.runway]]\nfield10 = 90.0\n",
         "t.txt:3: airport 1, runway 1, field field10: field10 counts 65536ths of a turn (0x4000 is 90°); for 90 "
         "degrees true write heading = 90"},
        {"[[atis]]\nfield5 = 0\nlongitude = 11.0\n",
         "t.txt:3: ATIS entry 1, field longitude: give either field5 or longitude and byte8"},
        {"[[point]]\nbody4 = \"00 00 00 00 00 00\"\nbytes9 = \"00 00 00\"\n",
         "t.txt:3: point record 1, field bytes9: give either body4 or longitude and bytes9"},
        {"[[ndb]]\nfrequency = 353.0\nfrequency_ext = 0x05\n",
         "t.txt:3: NDB 1, field frequency_ext: a frequency in kilohertz gives frequency_ext too: leave it out"},
        {"[[ndb]]\nfrequency = 12000.0\n",
         "t.txt:2: NDB 1, field frequency: 12000 kHz does not fit an NDB frequency: write 0 to 9999.9"},
        {"[[vor]]\nfrequency = 114800\n",
         "t.txt:2: VOR 1, field frequency: 114800 looks like kilohertz, but an integer here is hundredths of a "
         "megahertz: write 11480 or 114.80"},
        {"[[vor]]\nfrequency = 11480.0\n",
         "t.txt:2: VOR 1, field frequency: 11480 MHz does not fit the field: it looks like hundredths of a "
         "megahertz; write megahertz as a float (115.80) or hundredths of one as an integer (11580)"},
    };
    for (const Case& c : cases) {
        try {
            pack(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const text::TextError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

std::string mistake_of(const std::string& text) {
    try {
        pack(text);
    } catch (const text::TextError& e) {
        return e.what();
    }
    return "accepted";
}

// A mistake of TOML itself keeps the library's whole diagnosis: line, column
// and its picture of every place concerned, with the record and field added
// (only "t.txt:17: value ("range") already exists." was left). The words
// are the library's own, and toml11 4.x has others than 3.x.
TEST(PackageTextText, TomlMistakesKeepTheLibrarysDiagnosis) {
    const struct {
        std::string text;
        std::string first_line;
        std::vector<std::string> in_picture;
    } cases[] = {
#if ZEB_TOML11_MAJOR >= 4
        {"[bounds]\nnorth = 1.0\n[[airport]]\nrange = 40\nrange = 41\n",
         "t.txt:5:1: airport 1, field range: failed to insert a value, value already exists",
         {" 5 | range = 41", "inserting this", " 4 | range = 40", "but value already exists"}},
#else
        {"[bounds]\nnorth = 1.0\n[[airport]]\nrange = 40\nrange = 41\n",
         "t.txt:5:9: airport 1, field range: value (\"range\") already exists.",
         {" 4 | range = 40", "value already exists here", " 5 | range = 41", "value defined twice"}},
#endif
        // [[airport]] renamed: the runways below it make "airport" a table.
        {"[[airport]]\n[[airport.runway]]\n[[runway]]\n[[airport.runway]]\n[[vor]]\n[[ndb]]\n", "", {}},
#if ZEB_TOML11_MAJOR >= 4
        {"[[runway]]\nident = \"KSFO \"\n[[airport.runway]]\nlength = 1\n[[airport]]\n",
         "t.txt:5:1: airport 1: failed to insert an array of tables, value already exists",
         {" 5 | [[airport]]", "while inserting this", " 3 | [[airport.runway]]", "non-table value already exists"}},
#else
        {"[[runway]]\nident = \"KSFO \"\n[[airport.runway]]\nlength = 1\n[[airport]]\n",
         "t.txt:5:1: airport 1: array of table (\"airport\") cannot be defined",
         {" 3 | [[airport.runway]]", "table already defined", " 5 | [[airport]]"}},
#endif
        {"[[airport]]\nident = \"KSFO\"\n[[vor]\n", "t.txt:3:", {" 3 | [[vor]"}},
        // The text's own characters in the picture (toml11 4.x shows their
        // bytes in hex), in a whole line and in a piece of a long one.
        {"[[vor]]\nname = \"caf\xc3\xa9\" x\n", "t.txt:2:16: VOR 1, field name: ", {" 2 | name = \"caf\xc3\xa9\" x\n"}},
        {"[[vor]]\nname = \"" + std::string(100, 'b') + "\xc3\xa9\" x\n", "t.txt:2:113: VOR 1, field name: ",
         {"bbbbbbbbbb\xc3\xa9\" x\n"}},
    };
    for (const auto& c : cases) {
        const std::string message = mistake_of(c.text);
        if (c.first_line.empty()) {
            EXPECT_NE(message, "accepted");
            continue;
        }
        EXPECT_EQ(message.substr(0, message.find('\n')).rfind(c.first_line, 0), 0u) << message;
        for (const std::string& part : c.in_picture) EXPECT_NE(message.find(part), std::string::npos) << message;
        EXPECT_EQ(message.find("-->"), std::string::npos) << message;
    }
    // The first mistake alone is told, however many follow it.
    const std::string first = mistake_of("[[airport]]\nrange = 40\nrange = 41\nident = \"open\n[t]\n[t]\n");
    EXPECT_EQ(first.rfind("t.txt:3:", 0), 0u) << first;
    EXPECT_EQ(first.find(" 4 | "), std::string::npos) << first;
    EXPECT_EQ(first.find(" 6 | "), std::string::npos) << first;
}

// What the TOML library cannot take is refused before it reads the text, as
// a mistake at its place: invalid UTF-8 (an abort, or a heap overflow in the
// library's literal strings), deep nesting (a stack overflow) and keys of
// very many dotted parts (16 s for 40 000). At the limits the text reaches
// the reader, which names the unknown field.
TEST(PackageTextText, WhatTheTomlLibraryCannotTakeIsAMistake) {
    const auto repeat = [](const std::string& s, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    const auto dotted = [&](std::size_t parts) { return "a" + repeat(".a", parts - 1); };
    // ", k0001 = 1" and on: eleven characters a key.
    const auto keys = [](std::size_t n) {
        std::string out;
        for (std::size_t i = 1; i <= n; ++i) out += ", k" + std::string(4 - std::to_string(i).size(), '0') + std::to_string(i) + " = 1";
        return out;
    };
    const std::pair<std::string, std::string> cases[] = {
        {"a = '\xff'\n", "t.txt:1:6: byte 0xFF is not UTF-8: save the text as UTF-8"},
        {"[[vor]]\nname = \"CAF\xc3\"\n", "t.txt:2:12: byte 0xC3 is not UTF-8: save the text as UTF-8"},
        {"# caf\xe9\n", "t.txt:1:6: byte 0xE9 is not UTF-8: save the text as UTF-8"},
        {"a = '\xed\xa0\x80'\n", "t.txt:1:6: byte 0xED is not UTF-8: save the text as UTF-8"},  // a surrogate
        {"a = '\xc0\xaf'\n", "t.txt:1:6: byte 0xC0 is not UTF-8: save the text as UTF-8"},      // overlong
        {"a = " + repeat("[", 10000) + repeat("]", 10000), "t.txt:1:69: arrays and inline tables nested more than 64 deep"},
        {"a = " + repeat("{b = ", 5000) + "1" + repeat("}", 5000),
         "t.txt:1:325: arrays and inline tables nested more than 64 deep"},
        {"a = [\n" + repeat("[\n", 70), "t.txt:65:1: arrays and inline tables nested more than 64 deep"},
        {dotted(40000) + " = 1\n", "t.txt:1:64: a key of more than 32 dotted parts"},
        {"[" + dotted(33) + "]\n", "t.txt:1:65: a key of more than 32 dotted parts"},
        {"x = {" + dotted(33) + " = 1}\n", "t.txt:1:69: a key of more than 32 dotted parts"},
        // A damaged array of very many values on one line (here unclosed).
        {"a = [" + repeat("0, ", 300000), "t.txt:1:12292: more than 4096 values on one line: give them lines of their own"},
        {"a = [{k = 1" + keys(4096) + "}]\n", "t.txt:1:" + std::to_string(12 + 11 * 4095) +
                                                   ": more than 4096 values on one line: give them lines of their own"},
        // Not keys: dots in strings, in quoted keys, in values and comments.
        {"\"" + dotted(40) + "\" = '" + dotted(40) + "' # " + dotted(40) + "\nb = 1.5\n", "t.txt:1: unknown field '" + dotted(40) + "'"},
        {"a = " + repeat("[", 64) + repeat("]", 64) + "\n", "t.txt:1: unknown field 'a'"},
        {"a = " + repeat("{b = ", 63) + "1" + repeat("}", 63) + "\n", "t.txt:1: unknown field 'a'"},
        {dotted(32) + " = 1\n", "t.txt:1: unknown field 'a'"},
        {"a = [" + repeat("0, ", 4095) + "0]\n", "t.txt:1: unknown field 'a'"},
        {"a = [\n" + repeat("0, 0,\n", 4096) + "0]\n", "t.txt:1: unknown field 'a'"},
        {"a = '" + repeat(",", 5000) + "' # " + repeat(",", 5000) + "\n", "t.txt:1: unknown field 'a'"},
        {"a = 'caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9b\xa9'\n", "t.txt:1: unknown field 'a'"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(mistake_of(text), message) << text.substr(0, 80);

    // A table header after a value on the same line, which toml11 4.x
    // takes as a header (3.x refuses it in its own words): a mistake at the
    // header, whether the text is read record by record or whole.
    const std::pair<std::string, std::string> after_values[] = {
        {"a = 1 [t]\n", "t.txt:1:7: "},
        {"[[vor]]\nident = \"A\"   [[ndb]]\n[[ndb]]\n", "t.txt:2:15: "},
        {"a = [1] [t]\n", "t.txt:1:9: "},
        {"a = {} [[t]]\n", "t.txt:1:8: "},
        {"a = \"\"\"x\n\"\"\" [t]\n", "t.txt:2:5: "},
    };
    for (const auto& [text, place] : after_values) {
        for (const bool cut : {true, false}) {
            try {
                text::text_to_package(text, "t.txt", nullptr, cut);
                ADD_FAILURE() << "accepted: " << text;
            } catch (const text::TextError& e) {
                const std::string message = e.what();
                EXPECT_EQ(message.rfind(place, 0), 0u) << message;
                if (text::toml_library_takes_headers_after_values()) {
                    EXPECT_EQ(message, place + "a table header after a value: begin a new line for it");
                }
            }
        }
    }
    // In a comment, it is no header.
    EXPECT_EQ(mistake_of("a = 1 # [t]\n"), "t.txt:1: unknown field 'a'");
}

// The package's file name stands in the text's first comment: a name with a
// line feed or bytes that are not UTF-8 must neither add a line of its own
// to the text nor make it other than UTF-8.
TEST(PackageTextText, AnOddFileNameStaysInItsComment) {
    pkg::Package p;
    p.airports.resize(1);
    p.airports[0].ident = "KSFO ";
    const text::ParsedPackage parsed = text::parse_package(p.bytes());
    const std::string text = text::package_to_text(parsed.text, "caf\xc3\xa9\nident = 1\r\xff.zeb", parsed.damage);
    EXPECT_EQ(text.rfind("# caf\xc3\xa9\\x0Aident = 1\\x0D\\xFF.zeb as text", 0), 0u) << text.substr(0, 80);
    EXPECT_EQ(pack(text), p.bytes());
}

// Values at the edges of the unit forms are written in their unit and pack
// back to the same bytes: a VOR on a 50 kHz channel keeps both decimals,
// the largest and smallest raw latitudes are still degrees, and a longitude
// that needs seven decimals gets them.
TEST(PackageTextText, UnitFormsAtTheirEdges) {
    pkg::Package p;
    pkg::Airport highest, lowest;
    highest.latitude = std::numeric_limits<std::int32_t>::max();
    highest.longitude = 1000;  // 0.0000838°: six decimals read back as 1001
    lowest.latitude = std::numeric_limits<std::int32_t>::min();
    p.airports = {highest, lowest};
    pkg::Vor vor;
    vor.frequency = 11585;
    p.vors = {vor};
    const std::string units = dump(p.bytes());
    expect_lines(units, {"latitude = 19323.97113            # degrees north",
                         "longitude = 0.0000838             # degrees east",
                         "latitude = -19323.97114           # degrees north",
                         "frequency = 115.85                # MHz"});
    EXPECT_EQ(pack(units), p.bytes());
}

}  // namespace
}  // namespace zeb::tools_test
