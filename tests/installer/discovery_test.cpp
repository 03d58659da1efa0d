#include "installer/discovery.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/text.hpp"
#include "tests/support/test_support.hpp"

namespace zeb::installer {
namespace {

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
        // 24 characters at most; the 25th is skipped as if it were the "/"
        {"[" + long_name + "/desc]\n", long_name.substr(0, 24), "Z/desc"},
        {"[EUR/" + long_name + long_name + "]\n", "EUR", long_name.substr(0, 24)},
        // no "/" at all: the name is also the description
        {"[plain]\n", "plain]\n", "plain]\n"},
        // a NUL ends the line
        {std::string("[EUR/Eu\0rope]\n", 14), "EUR", "Eu"},
    };
    for (const Case& c : cases) {
        const SectionHead head = read_section_head(c.line);
        EXPECT_EQ(head.name, c.name) << c.line;
        EXPECT_EQ(head.description, c.description) << c.line;
    }
}

TEST(Discovery, TakesThePackageNameAsOnDiskAndRefusesStemsWithADot) {
    EXPECT_EQ(package_name("KSFO.ZEB"), "KSFO");
    EXPECT_EQ(package_name("bay.zeb"), "bay");
    EXPECT_EQ(package_name("SanFranciscoBayArea.Zeb"), "SanFranciscoBayArea");
    EXPECT_EQ(package_name("bay.v2.zeb"), std::nullopt);
    EXPECT_EQ(package_name(".zeb"), std::nullopt);
}

TEST(Discovery, FindsPackagesInNameOrderAllSelected) {
    testing::TempFolder folder;
    for (const char* name : {"lake.zeb", "KSFO.ZEB", "SanFranciscoBayArea.zeb", "old.bay.zeb", "notes.txt"}) {
        folder.write_text(name, "x");
    }
    folder.write_text("remove.lst", "; no section heads\naKSFO\n");
    const Tables tables = discover_packages_and_sections(folder.path());
    ASSERT_EQ(tables.package_count(), 3);
    EXPECT_EQ(tables.packages[0].name, "KSFO");
    EXPECT_EQ(tables.packages[1].name, "lake");
    EXPECT_EQ(tables.packages[2].name, "SanFranciscoBayArea");
    for (const Package& package : tables.packages) EXPECT_TRUE(package.selected) << package.name;
    EXPECT_TRUE(tables.sections.empty());
}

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
    folder.write_text("REMOVE.LST",
                      "[EUR/Europe]\r\n"
                      "aLFPG\r\n"
                      "[usa/United States]\r\n"
                      " [not/a head]\n"
                      "[Alp*/Alps by wildcard]\n"
                      "[K?/Two letters]\n"
                      "[none/No file]\n"
                      + std::string(131, 'x') + "[chunk/Long line's second chunk]\n"
                      "\x1a[after/Ctrl-Z ends the file]\n");
    folder.write_text("eur.bgl", "x");
    folder.write_text("USA.BGL", "x");
    folder.write_text("AlpsEast.BGL", "x");
    folder.write_text("KXY.BGL", "x");  // K? wants exactly one more character
    ::mkdir(folder.file("none.BGL").c_str(), 0755);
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
    };
    ASSERT_EQ(tables.section_count(), 6);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(tables.sections[i].name, expected[i].name) << i;
        EXPECT_EQ(tables.sections[i].description, expected[i].description) << i;
        EXPECT_EQ(tables.sections[i].selected, expected[i].selected) << i;
    }
}

TEST(Discovery, HasNoLimitOfOneHundredPackagesOrFortySections) {
    testing::TempFolder folder;
    std::string heads;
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
