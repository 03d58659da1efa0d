// Removing a package's BGL files: every one of them in every case, nothing
// else, all or none.
#include "installer/removal.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>

#include "tests/installer/archive_fixtures.hpp"
#include "tests/support/test_support.hpp"

namespace zeb::installer {
namespace {

using testing::TempFolder;

int remove(const TempFolder& folder, const std::vector<std::string>& names, std::string& lines) {
    std::ostringstream out;
    const int status = remove_packages(names, folder.path(), [] {}, out);
    lines = out.str();
    return status;
}

class Installed : public ::testing::Test {
protected:
    Installed() {
        for (const char* name : {"KSFO.zeb", "KSFO-zeb1.bgl", "KSFO-zeb1.BGL", "ksfo-ZEB3.BGL", "KSFO-zeb4.bgl",
                                 "KSFO-zeb2.bgl", "KSFOX-zeb1.bgl", "OTHER-zeb1.bgl", "KSFO.BGL", "remove.lst",
                                 "OTHER.zeb"})
            folder.write_text(name, name);
    }
    TempFolder folder;
};

TEST_F(Installed, RemovesEveryBglFileOfThePackageInEveryCaseAndNothingElse) {
    auto before = folder.snapshot();
    std::string lines;
    EXPECT_EQ(remove(folder, {"ksfo.ZEB", "OTHER"}, lines), 0);
    EXPECT_EQ(lines, "ksfo: removed\nOTHER: removed\n");
    for (const char* gone : {"KSFO-zeb1.bgl", "KSFO-zeb1.BGL", "ksfo-ZEB3.BGL", "KSFO-zeb4.bgl", "KSFO-zeb2.bgl",
                             "OTHER-zeb1.bgl"})
        before.erase(gone);
    EXPECT_EQ(folder.snapshot(), before);
}

// A folder under a BGL file's name is no file of the package.
TEST_F(Installed, ANamedPackageWithoutBglFilesIsNotInstalledAndOneWithoutItsFileIsRemoved) {
    std::string lines;
    EXPECT_EQ(remove(folder, {"KSFO"}, lines), 0);
    ASSERT_EQ(::mkdir(folder.file("KSFO-zeb1.bgl").c_str(), 0755), 0);
    ::unlink(folder.file("OTHER.zeb").c_str());
    EXPECT_EQ(remove(folder, {"KSFO", "OTHER"}, lines), 0);
    EXPECT_EQ(lines, "KSFO: not installed\nOTHER: removed\n");
    EXPECT_FALSE(folder.exists("OTHER-zeb1.bgl"));
}

// One file that may not go keeps every file of the package; the next
// package is removed all the same.
TEST_F(Installed, AFileThatMayNotGoKeepsThemAll) {
    ASSERT_EQ(::chmod(folder.file("KSFO-zeb4.bgl").c_str(), 0444), 0);
    const auto before = folder.snapshot();
    std::string lines;
    EXPECT_EQ(remove(folder, {"KSFO", "OTHER"}, lines), 1);
    EXPECT_EQ(lines, "KSFO: not removed, " + folder.path() + "/KSFO-zeb4.bgl: cannot be deleted: it is read-only\n"
                     "OTHER: removed\n");
    auto expected = before;
    expected.erase("OTHER-zeb1.bgl");
    EXPECT_EQ(folder.snapshot(), expected);
}

TEST_F(Installed, ANameIsAPackageWhenItsFileOrABglFileOfItIsThere) {
    checks::write_archive(folder.file("pack.zip"), checks::ArchiveFormat::zip, {{"Zipped.zeb", Bytes{'x'}}});
    ::unlink(folder.file("OTHER.zeb").c_str());
    EXPECT_EQ(unknown_package({"ksfo", "OTHER.zeb", "zipped"}, folder.path()), std::nullopt);
    // KSFO.BGL is a section's file, no package's.
    EXPECT_EQ(unknown_package({"KSFO", "KSF", "OTHER"}, folder.path()), "KSF");
    EXPECT_EQ(unknown_package({"sub/KSFO"}, folder.path()), "sub/KSFO");
}

}  // namespace
}  // namespace zeb::installer
