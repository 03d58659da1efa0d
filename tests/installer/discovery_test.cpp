/*
 * Checks how a folder becomes the installer's tables of packages and sections. Package names come
 * from the file names, and sections from the heads in remove.lst, each selected at the start if a
 * BGL file matches its name. The small parsers for heads and names are tested alone first, then
 * the whole discovery on temporary folders. One test passes in a ready listing instead, to show
 * that the folder itself is not consulted for names.
 */
#include "installer/discovery.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/text.hpp"
#include "tests/support/test_support.hpp"

namespace zeb::installer {
namespace {

// The first slash divides name from description and the first bracket after it ends the
// description, so later slashes and brackets have no effect: a/b/c gives a and b/c.
TEST(Discovery, ReadsASectionHeadIntoNameAndDescription) {
    struct Case {
        std::string line;
        std::string name;
        std::string description;
    };
    const std::string long_name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // 26 characters
    const Case cases[] = {
        {"[EUR/Europe scenery]\n", "EUR", "Europe scenery"},
        {"[EUR/Europe]trailing]\n", "EUR", "Europe"},
        {"[/No name]\n", "", "No name"},
        {"[EUR/]\n", "EUR", ""},
        {"[a/b/c]", "a", "b/c"},
        // no "]": the description runs to the end of the line, line feed and all
        {"[EUR/Europe\n", "EUR", "Europe\n"},
        // names and descriptions are kept whole (the converter compares the
        // whole name; the screen cuts the description to its column)
        {"[" + long_name + "/desc]\n", long_name, "desc"},
        {"[EUR/" + long_name + long_name + "]\n", "EUR", long_name + long_name},
        // no "/" at all: the name as the converter reads it, without the line
        // feed and filled out to six characters; it is also the description
        {"[plain]\n", "plain]", "plain]"},
        {"[ab]\n", "ab]  ", "ab]  "},
        // a NUL ends the line
        {std::string("[EUR/Eu\0rope]\n", 14), "EUR", "Eu"},
    };
    // The NUL case is built with an explicit length of 14, since a plain literal would already
    // stop at the NUL and never put one before the parser.
    for (const Case& c : cases) {
        const SectionHead head = read_section_head(c.line);
        EXPECT_EQ(head.name, c.name) << c.line;
        EXPECT_EQ(head.description, c.description) << c.line;
    }
}

// The extension matches in any case and the stem keeps its own. A further dot in the stem, or an
// empty stem, yields no name, so such a file is not offered as a package.
TEST(Discovery, TakesThePackageNameAsOnDiskAndRefusesStemsWithADot) {
    EXPECT_EQ(package_name("KSFO.ZEB"), "KSFO");
    EXPECT_EQ(package_name("bay.zeb"), "bay");
    EXPECT_EQ(package_name("SanFranciscoBayArea.Zeb"), "SanFranciscoBayArea");
    EXPECT_EQ(package_name("bay.v2.zeb"), std::nullopt);
    EXPECT_EQ(package_name(".zeb"), std::nullopt);
}

// The order ignores case: by bytes, SanFranciscoBayArea would come before lake. old.bay.zeb is
// passed over for the dot in its stem.
TEST(Discovery, FindsPackagesInNameOrderAllSelected) {
    testing::TempFolder folder;
    for (const char* name : {"lake.zeb", "KSFO.ZEB", "SanFranciscoBayArea.zeb", "old.bay.zeb", "notes.txt"}) {
        folder.write_text(name, "x");
    }
    folder.write_text("remove.lst", "; no section heads\naKSFO\n");
    const Tables tables = discover_packages_and_sections(folder.path());
    // An assertion that stops the test, because the lines below index into the table.
    ASSERT_EQ(tables.package_count(), 3);
    EXPECT_EQ(tables.packages[0].name, "KSFO");
    EXPECT_EQ(tables.packages[1].name, "lake");
    EXPECT_EQ(tables.packages[2].name, "SanFranciscoBayArea");
    for (const Package& package : tables.packages) EXPECT_TRUE(package.selected) << package.name;
    EXPECT_TRUE(tables.sections.empty());
}

// EUR.BGL is there to show that a BGL file alone makes no section; sections come from remove.lst.
TEST(Discovery, WithoutRemoveLstEveryPackageStartsSelectedAndThereAreNoSections) {
    testing::TempFolder folder;
    folder.write_text("bay.zeb", "x");
    folder.write_text("EUR.BGL", "x");
    const Tables tables = discover_packages_and_sections(folder.path());
    ASSERT_EQ(tables.package_count(), 1);
    EXPECT_TRUE(tables.packages[0].selected);
    EXPECT_TRUE(tables.sections.empty());
}

TEST(Discovery, ReadsTheSectionHeadsAndPreselectsThoseWithABglFile) {
    testing::TempFolder folder;
    // Covers what counts as a head: the bracket must open the line, so the one after a space is
    // skipped. A long line is taken in pieces, and after 131 filler characters the bracket opens a
    // new piece and does count. Ctrl-Z ends the reading, so the head behind it is not found, which
    // leaves seven.
    folder.write_text("REMOVE.LST",
                      "[EUR/Europe]\r\n"
                      "aLFPG\r\n"
                      "[usa/United States]\r\n"
                      " [not/a head]\n"
                      "[Alp*/Alps by wildcard]\n"
                      "[K?/Two letters]\n"
                      "[none/No file]\n"
                      + std::string(131, 'x') + "[chunk/Long line's second chunk]\n"
                      "[A section name longer than twenty-four characters/Kept whole]\n"
                      "\x1a[after/Ctrl-Z ends the file]\n");
    // The match ignores case and covers the whole name, however long it is.
    folder.write_text("a section name longer than twenty-four characters.bgl", "x");
    folder.write_text("eur.bgl", "x");
    folder.write_text("USA.BGL", "x");
    folder.write_text("AlpsEast.BGL", "x");
    folder.write_text("KXY.BGL", "x");  // K? wants exactly one more character
    ::mkdir(folder.file("none.BGL").c_str(), 0755);
    // none.BGL is a directory, and a directory must not switch a section on.
    const Tables tables = discover_packages_and_sections(folder.path());

    struct Expected {
        const char* name;
        const char* description;
        bool selected;
    };
    const Expected expected[] = {
        {"EUR", "Europe", true},           {"usa", "United States", true},
        {"Alp*", "Alps by wildcard", true}, {"K?", "Two letters", false},
        {"none", "No file", false},        {"chunk", "Long line's second chunk", false},
        {"A section name longer than twenty-four characters", "Kept whole", true},
    };
    ASSERT_EQ(tables.section_count(), 7);
    // The sections keep the order and spelling of remove.lst: usa stays in lower case although
    // USA.BGL selects it. The count asserted above equals the length of the expected table, so no
    // index runs past the end.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(tables.sections[i].name, expected[i].name) << i;
        EXPECT_EQ(tables.sections[i].description, expected[i].description) << i;
        EXPECT_EQ(tables.sections[i].selected, expected[i].selected) << i;
    }
}

// Start-up reads the folder once: given a listing, discovery takes packages
// and the preselecting BGL files from it alone (only remove.lst is opened),
// and names which file switched a section on.
TEST(Discovery, TakesEverythingButRemoveLstFromOneListingOfTheFolder) {
    testing::TempFolder folder;
    folder.write_text("remove.lst", "[EUR/Europe]\n[USA/United States]\n[K*/K wildcard]\n[ALPS/Alps]\n");
    folder.write_text("ALPS.BGL", "x");  // on disk, not in the listing
    // listed.zeb, eur.bgl and KX.BGL are in the listing but not on disk, and ALPS.BGL is the
    // reverse. Any look at the folder itself would therefore change the result.
    const Tables tables = discover_in_listing(folder.path(), {"listed.zeb", "remove.lst", "eur.bgl", "KX.BGL"});
    ASSERT_EQ(tables.package_count(), 1);
    EXPECT_EQ(tables.packages[0].name, "listed");
    ASSERT_EQ(tables.section_count(), 4);
    // The file is named as the listing spells it, not as the section does. K* likewise reports
    // KX.BGL, the file that matched the wildcard.
    EXPECT_EQ(tables.sections[0].switched_on_by, "eur.bgl");
    EXPECT_TRUE(tables.sections[0].selected);
    EXPECT_FALSE(tables.sections[1].selected);
    EXPECT_EQ(tables.sections[2].switched_on_by, "KX.BGL");
    EXPECT_FALSE(tables.sections[3].selected);
}

TEST(Discovery, HasNoLimitOfOneHundredPackagesOrFortySections) {
    testing::TempFolder folder;
    std::string heads;
    // The numbers are padded to three digits so that name order equals number order. Without the
    // padding P10 would sort before P2, and the last entry would not be P149.
    for (int i = 0; i < 150; ++i) {
        folder.write_text(format("P%03d.zeb", i), "x");
        heads += format("[S%03d/Section %d]\n", i, i);
    }
    folder.write_text("remove.lst", heads);
    const Tables tables = discover_packages_and_sections(folder.path());
    EXPECT_EQ(tables.package_count(), 150);
    EXPECT_EQ(tables.section_count(), 150);
    EXPECT_EQ(tables.packages[149].name, "P149");
    EXPECT_EQ(tables.sections[149].name, "S149");
}

}  // namespace
}  // namespace zeb::installer
