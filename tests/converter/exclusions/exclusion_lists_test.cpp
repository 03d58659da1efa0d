#include "converter/exclusions/exclusion_lists.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/test_support.hpp"

namespace zeb {
namespace {

using testing::TempFolder;
using Identifiers = std::vector<std::string>;

Identifiers contents(const ExclusionList& list) {
    Identifiers out;
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list[i]);
    return out;
}

// Loads `text` as remove.lst with the given section names after the
// program's and the package's names.
ExclusionLists load(const std::string& text, const Identifiers& sections) {
    TempFolder folder;
    folder.write_text("remove.lst", text);
    // Section names begin at the third argument; the case PackageNameIsNoSection needs PKG here,
    // since a head [PKG/x] must stay unselected although that name stands among the arguments.
    Identifiers arguments{"zeb2bgl", "PKG"};
    arguments.insert(arguments.end(), sections.begin(), sections.end());
    return load_exclusion_lists(folder.file("remove.lst"), arguments);
}

struct LoadCase {
    std::string name;
    std::string text;
    Identifiers sections;
    // A list left out of a case is expected to be empty, so naming airports alone also checks that
    // nothing went to the other two.
    Identifiers airports, vors = {}, ndbs = {};
};

class Loading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(Loading, FillsTheThreeListsFromTheSelectedSections) {
    const LoadCase& c = GetParam();
    const ExclusionLists lists = load(c.text, c.sections);
    EXPECT_EQ(contents(lists.airport_exclusions), c.airports);
    EXPECT_EQ(contents(lists.vor_exclusions), c.vors);
    EXPECT_EQ(contents(lists.ndb_exclusions), c.ndbs);
}

// The type letter goes and the rest is cut or filled with blanks to five characters: aABCDEFG
// gives ABCDE, and a alone gives five blanks. An argument selects a head if it begins with the
// head's name, so fs5scenery selects FS5 and an empty name fits any argument. In the last two
// cases 131 characters fill one piece of a long line and the rest counts as a new line: aLONG1
// becomes an entry, while [T/d] ends the selection of S and aKSFO is not loaded.
INSTANTIATE_TEST_SUITE_P(
    Files, Loading,
    ::testing::Values(
        LoadCase{"NoSectionNames", "[FS5/Base scenery]\naKSFO\nvSFO\nnOAK\n", {}, {}},
        LoadCase{"PackageNameIsNoSection", "[PKG/x]\naKSFO\n", {}, {}},
        LoadCase{"KindsAndPadding",
                 "[S/d]\naAB\naABCDEFG\na\nnN1\nvV12345\na KSF\n",
                 {"S"},
                 {"AB   ", "ABCDE", "     ", " KSF "},
                 {"V1234"},
                 {"N1   "}},
        LoadCase{"OnlyLowerCaseTypeLetters", "[S/d]\nAKSFO\nNABC\nVXYZ\n; note\n\n aKSFO\naKLAX\n", {"S"},
                 {"KLAX "}},
        LoadCase{"EntriesAboveTheFirstHeadBelongNowhere", "aKSFO\nvSFO\n[S/d]\naKLAX\n", {"S"}, {"KLAX "}},
        LoadCase{"SelectionEndsAtTheNextHead", "[S/d]\naA1\n[T/d]\naB1\n[S/again]\naA1\n", {"S"},
                 {"A1   ", "A1   "}},
        LoadCase{"FileOrderAcrossSections", "[S/d]\naA1\n[T/d]\naB1\nvV1\n[U/d]\naC1\n", {"T", "S"},
                 {"A1   ", "B1   "}, {"V1   "}},
        LoadCase{"NameIgnoresCase", "[fs5/d]\naKSFO\n", {"FS5"}, {"KSFO "}},
        LoadCase{"LongerArgumentSelects", "[FS5/d]\naKSFO\n", {"fs5scenery"}, {"KSFO "}},
        LoadCase{"ShorterArgumentDoesNot", "[FS5/d]\naKSFO\n", {"FS"}, {}},
        LoadCase{"EmptyNameIsAlwaysSelected", "[/anything]\naKSFO\n", {"X"}, {"KSFO "}},
        // Without a "/" the name is the rest of the line as padded to six
        // characters: "X]" and three spaces.
        LoadCase{"HeadWithoutSlash", "[X]\naKSFO\n[X]\naKLAX\n", {"X]"}, {}},
        LoadCase{"HeadWithoutSlashWholeName", "[X]\naKSFO\n", {"x]   and more"}, {"KSFO "}},
        LoadCase{"CarriageReturnsDropped", "[S/d]\r\naKSFO\r\naAB\r\n", {"S"}, {"KSFO ", "AB   "}},
        LoadCase{"CtrlZEndsTheFile", "[S/d]\naKSFO\n\x1a" "aKLAX\n", {"S"}, {"KSFO "}},
        LoadCase{"LastLineWithoutLineFeed", "[S/d]\nv", {"S"}, {}, {"     "}},
        LoadCase{"LongLineContinuesAsALineOfItsOwn", "[S/d]\n" + std::string(131, 'x') + "aLONG1\n", {"S"},
                 {"LONG1"}},
        LoadCase{"LongLineChunkCanBeAHead",
                 "[S/d]\n" + std::string(131, 'x') + "[T/d]\naKSFO\n", {"S"}, {}}),
    [](const ::testing::TestParamInfo<LoadCase>& test) { return test.param.name; });

// An absent file is no error: the load returns normally, and file_read alone tells it from an
// empty file, since the section name is listed as selecting nothing in both cases.
TEST(ExclusionLoading, AbsentFileLeavesEveryListEmpty) {
    TempFolder folder;
    const ExclusionLists lists =
        load_exclusion_lists(folder.file("remove.lst"), Identifiers{"zeb2bgl", "PKG", "S"});
    EXPECT_TRUE(lists.airport_exclusions.empty());
    EXPECT_TRUE(lists.vor_exclusions.empty());
    EXPECT_TRUE(lists.ndb_exclusions.empty());
    EXPECT_FALSE(lists.file_read);
    EXPECT_EQ(lists.names_selecting_nothing, Identifiers{"S"});
}

struct NamesCase {
    std::string text;
    Identifiers sections;
    Identifiers selecting_nothing;
};

TEST(ExclusionLoading, TellsWhichSectionNamesSelectNothing) {
    const NamesCase cases[] = {
        {"[BAYAREA/Bay Area]\naKSFO\n", {"BAYAERA"}, {"BAYAERA"}},
        {"[BAYAREA/Bay Area]\naKSFO\n", {}, {}},
        // Case ignored, a longer name selects, a shorter one does not, and a
        // name given twice is told once.
        {"[BAYAREA/x]\n[FS5/y]\n", {"bayarea", "FS", "fs5scenery", "FS"}, {"FS"}},
        // Every name that selects a head counts, not only the first.
        {"[S/x]\naKSFO\n", {"S", "s"}, {}},
        {"[/x]\n", {"ANY"}, {}},
        {"aKSFO\n[B/x]\n", {"A", "B"}, {"A"}},
        {"", {"S"}, {"S"}},
    };
    // In the sixth case A selects nothing because aKSFO is an entry line, not a head; in the last
    // the file is present but empty, which still counts as read.
    for (const NamesCase& c : cases) {
        const ExclusionLists lists = load(c.text, c.sections);
        // Without a section name the file is not opened.
        EXPECT_EQ(lists.file_read, !c.sections.empty());
        EXPECT_EQ(lists.names_selecting_nothing, c.selecting_nothing) << c.text;
    }
}

// The entries run from 10000 to 11499, so index 1499 holds the last; find must reach both ends and
// return the address of the stored entry, not of a copy.
TEST(ExclusionLoading, HoldsMoreThanAThousandIdentifiers) {
    std::string text = "[S/d]\n";
    for (int i = 0; i < 1500; ++i) text += "n" + std::to_string(10000 + i) + "\n";
    const ExclusionLists lists = load(text, {"S"});
    ASSERT_EQ(lists.ndb_exclusions.size(), 1500u);
    EXPECT_EQ(lists.ndb_exclusions[1499], "11499");
    EXPECT_EQ(lists.ndb_exclusions.find("11499"), &lists.ndb_exclusions[1499]);
    EXPECT_EQ(lists.ndb_exclusions.find("10000"), &lists.ndb_exclusions[0]);
}

struct FindCase {
    std::string_view record;  // the record's identifier field, NULs included
    std::size_t n;
    std::optional<std::size_t> entry;
};

class Matching : public ::testing::TestWithParam<FindCase> {};

TEST_P(Matching, ComparesTheFirstCharactersIgnoringTheCaseOfAToZ) {
    ExclusionList list;
    // The \xe4 literal is split because B and C are hex digits and would be taken into the escape.
    // That byte and \xc4 differ by 0x20, as do [ and {, just like the two cases of a letter, so
    // folding by that bit alone would match them wrongly.
    for (const char* id : {"abcd ", "KSFO ", "ABCDE", "\xe4" "BC  ", "[x   "}) list.add(id);
    const FindCase& c = GetParam();
    const std::string* hit = list.find(c.record, c.n);
    if (c.entry) {
        EXPECT_EQ(hit, &list[*c.entry]) << c.record;
    } else {
        EXPECT_EQ(hit, nullptr) << c.record;
    }
}

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    Identifiers, Matching,
    ::testing::Values(FindCase{"ABCD "sv, 5, 0},           // padded like the entry
                      FindCase{"ABCD\0\0"sv, 5, {}},       // ends within five characters
                      FindCase{"ABCD\0ZZ"sv, 5, {}},       // nothing after the NUL counts
                      FindCase{"ABCDE"sv, 5, 2},           // does not match "abcd "
                      FindCase{"abcdefgh"sv, 5, 2},        // only five compared
                      FindCase{"ksfo \0"sv, 5, 1},
                      FindCase{"\xc4" "BC  "sv, 5, {}},    // only a to z are folded
                      FindCase{"{X   "sv, 5, {}},
                      FindCase{"[X   "sv, 5, 4},
                      FindCase{"KSFO"sv, 4, 1},            // the objects' four characters
                      FindCase{"ksfo"sv, 4, 1},
                      FindCase{"KSF\0"sv, 4, {}},
                      FindCase{"abcd"sv, 4, 0},            // first in list order
                      FindCase{""sv, 5, {}}),
    [](const ::testing::TestParamInfo<FindCase>& case_info) {
        return testing::test_name_part(case_info.param.record) + "_first_" + testing::test_name_part(static_cast<long long>(case_info.param.n));
    });

// The entries differ only in case, so both fit; the later one gets no preference for being spelled
// exactly like the record.
TEST(ExclusionMatching, FirstEntryInListOrderWins) {
    ExclusionList list;
    list.add("abc  ");
    list.add("ABC  ");
    const std::string* hit = list.find("ABC  ");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(*hit, "abc  ");
    EXPECT_EQ(hit, &list[0]);
}

}  // namespace
}  // namespace zeb
