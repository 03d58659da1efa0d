// The plain reader of the package text against the TOML library: every
// text it reads, the library reads to the same values on the same lines,
// and every text the library refuses, it leaves to the library.
#include <gtest/gtest.h>

#include "tests/support/test_support.hpp"
#include "tools/package_writer/random_package.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_writer.hpp"
#include "tools/package_text/toml_reading.hpp"

namespace zeb::tools_test {
namespace {

std::optional<text::TextValue> by_library(const std::string& text) {
    try {
        return text::read_toml_by_library(text, "t.txt");
    } catch (const text::TomlMistake&) {
        return std::nullopt;
    }
}

// The plain reader takes the text, and reads it as the library does.
void expect_read_alike(const std::string& text) {
    const std::optional<text::TextValue> plain = text::read_plain_toml(text);
    ASSERT_TRUE(plain) << text;
    const std::optional<text::TextValue> library = by_library(text);
    ASSERT_TRUE(library) << text;
    EXPECT_TRUE(*plain == *library) << text;
}

std::string text_of(const pkg::Package& p) {
    const text::ParsedPackage parsed = text::parse_package(p.bytes());
    return text::package_to_text(parsed.text, "P.zeb", parsed.damage);
}

TEST(PlainToml, ZebdumpsTextsAndTheSampleReadAsTheLibraryReadsThem) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) expect_read_alike(text_of(pkg::random_package(seed)));
    const Bytes sample = testing::read_file(ZEB_SAMPLE_TEXT);
    expect_read_alike(std::string(sample.begin(), sample.end()));
}

TEST(PlainToml, ThePlainFormsReadAsTheLibraryReadsThem) {
    for (const char* text : {
             "",
             "# only a comment ° with UTF-8\n\n",
             "a = 0\nb = -0\nc = +17\nd = 9223372036854775807\ne = -9223372036854775808\n",
             "a = 0x0\nb = 0xfF\nc = 0x7FFFFFFFFFFFFFFF\nd = 0x0000000000000001\n",
             "a = 0.0\nb = -0.0\nc = 1e5\nd = 1.5E-3\ne = -2.5e+300\nf = 59.999997\ng = 0.1\nh = 2.2250738585072014e-308\n",
             "s = \"\"\nt = \"a \\\"quoted\\\" \\\\ word\" # after\nu = \"x#y\"\n",
             "codes = [1, 2, 3, 4]\nempty = []\nbytes = [\n  \"00 01\",  # one\n  \"02\",\n]\nlast = [ 1 ,2]\n",
             "  indented = 1\n\t[bounds]\t# its comment\nnorth=1#tight\n",
             "[[airport]]\nident = \"A\"\n[[airport.runway]]\nlength = 1\n[[airport.runway]]\nlength = 2\n"
             "[[airport]]\n[[airport.runway]]\n[[vor]]\n[bounds]\nnorth = 1\n",
             "x = 1",
         })
        expect_read_alike(text);
}

// Texts beyond the plain form, and mistakes: the plain reader reads none
// of them otherwise than the library, and refuses each that the library
// refuses.
TEST(PlainToml, WhatTheLibraryRefusesThePlainReaderLeavesToIt) {
    for (const char* text : {
             "a = 1\na = 2\n", "[t]\n[t]\n", "[[t]]\n[t]\n", "[t]\n[[t]]\n", "t = 1\n[t]\n", "t = [1]\n[[t]]\n",
             "t = []\n[[t]]\n", "[[t.s]]\n", "[[t]]\ns = 1\n[[t.s]]\n", "a = 01\n", "a = 1.\n", "a = .5\n",
             "a = 1e\n", "a = 0x\n", "a = +0x1\n", "a = 0X1\n", "a = 1 2\n", "a = 1x\n", "a = \"open\n", "a = \"\\q\"\n",
             "a = [1, 2\n", "a = [1,,2]\n", "a = [,]\n", "a =\n", "= 1\n", "a 1\n", "[a\n", "[[a]\n", "[a]]\n", "[]\n",
             "a = 1 # \x01\n", "a = \"\x01\"\n", "a = 1 # \x7F\n", "a = \"A\x7F\"\n", "a = 1\rb = 2\n", "a = [1 2]\n", "[a] b = 1\n",
             // valid TOML that the plain reader leaves to the library
             "a = 1_000\n", "a = 9223372036854775808\n", "a = 0xFFFFFFFFFFFFFFFF\n", "a = 1e400\n", "a = 1e-310\n",
             "a = inf\n", "a = nan\n", "a = true\n", "a = 1979-05-27\n", "a = 'lit'\n", "a = \"\"\"m\"\"\"\n",
             "a = \"\\n\"\n", "a = \"\tt\"\n", "a = \"é\"\n", "a = {b = 1}\n", "a.b = 1\n", "\"a\" = 1\n", "[a.b]\n",
             "[ a ]\n", "[[a.b.c]]\n", "a = [[1]]\n", "a = [1, \"x\"]\n", "a = [1, 1.5]\n", "a = 1\r\n", "a = 0o7\n",
             "a = 0b1\n", "a = 1 # \xC3\n", "a = 1 # \xED\xA0\x80\n",
         }) {
        const std::optional<text::TextValue> plain = text::read_plain_toml(text);
        const std::optional<text::TextValue> library = by_library(text);
        if (!library) {
            EXPECT_FALSE(plain) << "the plain reader reads what the library refuses: " << text;
        } else if (plain) {
            EXPECT_TRUE(*plain == *library) << text;
        }
    }
}

TEST(PlainToml, AMistakeIsToldByTheLibrary) {
    try {
        text::read_toml("a = 1\na = 2\n", "t.txt");
        FAIL() << "a key given twice was read";
    } catch (const text::TomlMistake& m) {
        EXPECT_EQ(m.line, 2u);
        EXPECT_NE(m.message.find("t.txt"), std::string::npos) << m.message;
    }
    // A DEL in a string is no TOML: the library says so, before any field
    // check could say that only printable ASCII fits the field.
    try {
        text::read_toml("[[vor]]\nident = \"A\x7F\"\n", "t.txt");
        FAIL() << "a DEL in a string was read";
    } catch (const text::TomlMistake& m) {
        EXPECT_EQ(m.line, 2u);
        EXPECT_EQ(m.message.find("printable"), std::string::npos) << m.message;
    }
}

}  // namespace
}  // namespace zeb::tools_test
