// The text read record by record: where the text is plain (zebdump's, or
// one written in the same way) it is cut into a head and one piece per
// record; every other form of TOML is read as one document. Both ways give
// the same package, and a mistake names the same line.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_reader.hpp"
#include "tools/package_text/text_split.hpp"
#include "tools/package_text/text_writer.hpp"

namespace zeb::tools_test {
namespace {

Bytes pack(const std::string& text) { return text::assemble(text::text_to_package(text, "t.txt")); }

std::size_t lines(std::string_view s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

TEST(PackageTextSplit, ZebdumpsTextIsCutIntoAHeadAndOnePiecePerRecord) {
    pkg::Package p;
    p.airports.resize(2);
    p.airports[1].runways.resize(3);
    p.vors.resize(4);
    p.atis.resize(1);
    p.atis[0].text = std::string("A\0", 2);
    const std::string text = text::package_to_text(text::parse_package(p.bytes()).text, "P.zeb", "");
    const std::optional<text::TextSplit> split = text::split_text(text);
    ASSERT_TRUE(split);
    EXPECT_EQ(lines(split->head), lines(text));  // the records' lines are left empty, not removed
    EXPECT_NE(split->head.find("[bounds]"), std::string::npos);
    EXPECT_EQ(split->head.find("[[airport"), std::string::npos);
    EXPECT_EQ(split->records[0].size(), 2u);
    EXPECT_EQ(split->records[1].size(), 4u);
    EXPECT_EQ(split->records[6].size(), 1u);
    // The second airport's piece holds its three runways, and starts at its header's line.
    const text::RecordPiece& second = split->records[0][1];
    EXPECT_EQ(second.text.rfind("[[airport]]", 0), 0u);
    EXPECT_EQ(std::count(second.text.begin(), second.text.end(), '['), 2 + 3 * 2);
    EXPECT_EQ(lines(std::string_view(text).substr(0, static_cast<std::size_t>(second.text.data() - text.data()))) + 1,
              second.first_line);
    EXPECT_EQ(pack(text), p.bytes());
}

struct WholeCase {
    const char* name;
    std::string text;
    bool cut = false;  // cut all the same, its head then refused for holding records
};

// Texts that the split leaves to the reading as one document, each giving
// the package of the plain text: a VOR named "B" after an airport with one
// runway of length 500.
class ReadWhole : public ::testing::TestWithParam<WholeCase> {};

TEST_P(ReadWhole, GivesThePackageOfThePlainText) {
    const std::string plain = "[[airport]]\n[[airport.runway]]\nlength = 500\n[[vor]]\nname = \"B\"\n";
    ASSERT_TRUE(text::split_text(plain));
    EXPECT_EQ(text::split_text(GetParam().text).has_value(), GetParam().cut);
    EXPECT_EQ(pack(GetParam().text), pack(plain));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ReadWhole,
    ::testing::Values(
        WholeCase{"RunwayAwayFromItsAirport", "[[airport]]\n[[vor]]\nname = \"B\"\n[[airport.runway]]\nlength = 500\n"},
        WholeCase{"MultiLineString", "[[airport]]\n[[airport.runway]]\nlength = 500\n[[vor]]\nname = \"\"\"B\"\"\"\n"},
        WholeCase{"QuotedHeader", "[[\"airport\"]]\n[[airport.runway]]\nlength = 500\n[[vor]]\nname = \"B\"\n"},
        WholeCase{"InlineRecords", "vor = [{name = \"B\"}]\n[[airport]]\n[[airport.runway]]\nlength = 500\n", true},
        WholeCase{"DottedRootKeys", "airport = [{runway = [{length = 500}]}]\n[[vor]]\nname = \"B\"\n", true}),
    [](const ::testing::TestParamInfo<WholeCase>& param_info) { return std::string(param_info.param.name); });

// Lines inside multi-line arrays that begin with "[" are values, not headers.
TEST(PackageTextSplit, ArraysAcrossLinesAreFollowed) {
    const std::string text = "[[atis]]\ncodes = [\n  9,\n  0, 0, 0]\ntext_bytes = [\n\"41 00\",\n]\n"
                             "[[atis]]\ntext_bytes = [\"42\", # a ] in a comment\n  \"00\"]\n";
    const std::optional<text::TextSplit> split = text::split_text(text);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->records[6].size(), 2u);
    const text::PackageText package = text::text_to_package(text, "t.txt");
    ASSERT_EQ(package.package.atis.size(), 2u);
    EXPECT_EQ(package.package.atis[1].text, std::string("B\0", 2));
}

TEST(PackageTextSplit, MistakesNameTheirLineInEitherWay) {
    const std::string records = "[[vor]]\nname = \"A\"\n[[vor]]\nname = \"B\"\nfrequency = \"high\"\n";
    for (const std::string& text : {records, records + "[[ndb]]\nname = \"\"\"N\"\"\"\n"}) {
        EXPECT_EQ(text::split_text(text).has_value(), text == records);
        try {
            text::text_to_package(text, "t.txt");
            ADD_FAILURE() << "no mistake found";
        } catch (const text::TextError& e) {
            EXPECT_STREQ(e.what(), "t.txt:5: VOR 2, field frequency: expected an integer, found a string");
        }
    }
    // A mistake of TOML comes first, as when the text is read as one
    // document, even when a record before it has a mistake of its own.
    try {
        text::text_to_package(records + "[[vor]]\nname = \"C\" x\n", "t.txt");
        ADD_FAILURE() << "no mistake found";
    } catch (const text::TextError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("t.txt:7:", 0), 0u) << e.what();
    }
    // A TOML mistake inside a piece is diagnosed in the whole text's words and lines.
    try {
        text::text_to_package("[bounds]\nnorth = 1.0\n[[vor]]\nname = \"A\"\nname = \"B\"\n", "t.txt");
        ADD_FAILURE() << "no mistake found";
    } catch (const text::TextError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("t.txt:5:", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace zeb::tools_test
