#include "platform/text.hpp"

#include <gtest/gtest.h>

#include "tests/support/test_support.hpp"

namespace zeb {
namespace {

TEST(Text, FormatBuildsPrintfText) {
    EXPECT_EQ(format("Processed %d Airports, Excluded %d\n", 12, -3), "Processed 12 Airports, Excluded -3\n");
    EXPECT_EQ(format("%s", ""), "");
}

TEST(Text, CStringStopsAtTheFirstNul) {
    const std::uint8_t field[] = {'K', 'S', 'F', 0, 'X', 'Y'};
    EXPECT_EQ(c_string(std::span<const std::uint8_t>(field)), "KSF");
    const std::uint8_t full[] = {'A', 'B'};
    EXPECT_EQ(c_string(std::span<const std::uint8_t>(full)), "AB");
}

// Up to the first NUL, without the spaces that end it; spaces inside and
// before stay, and so does what follows a space but comes before the NUL.
TEST(Text, TrimmedFieldDropsTheNulAndTheTrailingSpaces) {
    using namespace std::string_view_literals;
    EXPECT_EQ(trimmed_field("KSFO \0junk"sv), "KSFO");
    EXPECT_EQ(trimmed_field(" A B  "sv), " A B");
    EXPECT_EQ(trimmed_field("    "sv), "");
    EXPECT_EQ(trimmed_field("\0  "sv), "");
    EXPECT_EQ(trimmed_field("AB\t"sv), "AB\t");  // only spaces are padding
}

struct CompareCase {
    const char* a;
    const char* b;
    std::size_t n;
    bool equal;
};

class CompareIgnoringCase : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareIgnoringCase, FoldsOnlyTheLettersAToZ) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(equal_ignoring_case_n(c.a, c.b, c.n), c.equal) << c.a << " / " << c.b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareIgnoringCase,
    ::testing::Values(CompareCase{"abcd ", "ABCD ", 5, true}, CompareCase{"ABCD", "ABCD ", 5, false},
                      CompareCase{"ABCD", "ABCDE", 5, false}, CompareCase{"ksfo", "KSFO ", 4, true},
                      CompareCase{"KSF", "KSFO ", 4, false}, CompareCase{"\xe4x", "\xc4x", 2, false},
                      CompareCase{"[x", "{x", 2, false}, CompareCase{"", "", 5, true},
                      CompareCase{"abc", "abd", 2, true}, CompareCase{"anything", "", 0, true}),
    [](const ::testing::TestParamInfo<CompareCase>& case_info) {
        return testing::test_name_part(case_info.param.a) + "_" + testing::test_name_part(case_info.param.b) + "_first_" +
               testing::test_name_part(static_cast<long long>(case_info.param.n));
    });

TEST(Text, WholeTextComparison) {
    EXPECT_TRUE(equal_ignoring_case("REMOVE.LST", "remove.lst"));
    EXPECT_FALSE(equal_ignoring_case("remove.lst", "remove.lst~"));
}

}  // namespace
}  // namespace zeb
