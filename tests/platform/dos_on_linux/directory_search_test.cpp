#include "platform/dos_on_linux/directory_search.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/test_support.hpp"

namespace zeb::dos {
namespace {

TEST(DirectorySearch, MatchesWildcardsWithoutRegardToCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.zeb", "KSFO.ZEB", true},     {"*.zeb", "bay.zeb", true},     {"*.zeb", "bay.zeb.old", false},
        {"*.zeb", "a.b.zeb", true},      {"*.zeb", "zeb", false},        {"EUR.BGL", "eur.bgl", true},
        {"EUR.BGL", "EUR.BGLX", false},  {"EUR.BGL", "XEUR.BGL", false}, {"E?R.BGL", "EXR.bgl", true},
        {"E?R.BGL", "ER.BGL", false},    {"*.BGL", ".BGL", true},        {"E*R*.BGL", "EastReg.BGL", true},
        {"*a*b", "xxaxxb", true},        {"*a*b", "xxbxxa", false},      {"", "", true},
        {"\xE9.BGL", "\xC9.BGL", false},  // only a to z are folded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matches_wildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
    }
}

TEST(DirectorySearch, FindsOrdinaryFilesSortedIgnoringCaseWithTheirNamesAsOnDisk) {
    testing::TempFolder folder;
    for (const char* name : {"lake.zeb", "KSFO.ZEB", "Bay.Zeb", "notes.txt", ".hidden.zeb"}) {
        folder.write_text(name, "x");
    }
    ::mkdir(folder.file("folder.zeb").c_str(), 0755);
    ASSERT_EQ(::symlink("lake.zeb", folder.file("link.zeb").c_str()), 0);  // a link to a file is a file

    EXPECT_EQ(find_files(folder.path(), "*.zeb"),
              (std::vector<std::string>{"Bay.Zeb", "KSFO.ZEB", "lake.zeb", "link.zeb"}));
    EXPECT_EQ(find_files(folder.path(), "ksfo.zeb"), (std::vector<std::string>{"KSFO.ZEB"}));
    EXPECT_TRUE(find_files(folder.path(), "folder.zeb").empty());
    EXPECT_TRUE(find_files(folder.path() + "/missing", "*").empty());
}

TEST(DirectorySearch, TheEmptyFolderIsTheCurrentOne) {
    testing::TempFolder folder;
    folder.write_text("EUR.BGL", "x");
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    const auto found = find_files("", "eur.bgl");
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_EQ(found, (std::vector<std::string>{"EUR.BGL"}));
}

}  // namespace
}  // namespace zeb::dos
