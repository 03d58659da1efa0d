// zebinst -C DIR, started from another folder, on a scenery folder whose
// packages came as archives: a good one in a subfolder, a hostile one, a
// bomb and a cut one. The real converter runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <random>
#include <sys/stat.h>

#include "platform/files.hpp"
#include "tests/installer/archive_fixtures.hpp"
#include "tests/support/package_fixtures.hpp"
#include "tests/support/test_support.hpp"

namespace zeb::installer {
namespace {

using checks::ArchiveFormat;
using checks::ArchiveItem;
using Kind = ArchiveItem::Kind;
using testing::TempFolder;

Bytes one_airport_package() {
    TempFolder made;
    testing::write_one_airport_package(made.file("P.zeb"));
    return made.read("P.zeb");
}

std::vector<std::string> entries_of(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return {"(unreadable)"};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool has_line(const std::string& output, const std::string& line) {
    return output.find(line + "\n") != std::string::npos;
}

// Every entry under the folder, as lstat sees it: no link anywhere.
void expect_no_link_under(const std::string& folder) {
    const testing::RunResult found = testing::run_program({"/usr/bin/find", folder, "-type", "l"}, "/", 30);
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.output, "");
}

TEST(ArchiveBatch, InstallsTheGoodPackageAndNamesEveryBadArchive) {
    TempFolder outer;
    const std::string scenery = outer.file("scenery"), elsewhere = outer.file("elsewhere");
    ASSERT_EQ(::mkdir(scenery.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
    const Bytes package = one_airport_package();
    checks::write_archive(scenery + "/KSFO-scenery.zip", ArchiveFormat::zip,
                          {{"KSFO/readme.txt", Bytes{'r', '\n'}}, {"KSFO/scenery/KSFO.zeb", package}});
    checks::write_archive(scenery + "/hostile.zip", ArchiveFormat::zip,
                          {{"../../Climb.zeb", Bytes{'x'}},
                           {"/tmp/Abs.zeb", Bytes{'x'}},
                           {"Link.zeb", {}, Kind::symbolic_link, "../elsewhere/Link.zeb"}});
    // A gigabyte of zeros in a megabyte.
    checks::write_archive(scenery + "/bomb.zip", ArchiveFormat::zip, {{"Bomb.zeb", {}, Kind::file, {}, 1ull << 30}});
    std::mt19937 random(3);
    Bytes noise(40000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    checks::write_archive(scenery + "/cut.zip", ArchiveFormat::zip_stored, {{"Cut.zeb", noise}});
    checks::cut_file(scenery + "/cut.zip", 20000);
    const auto outer_before = outer.snapshot();

    const testing::RunResult run = testing::run_program({ZEBINST_PATH, "-C", scenery, "--batch"}, elsewhere, 60);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has_line(run.output, "  KSFO (from KSFO-scenery.zip): installed")) << run.output;
    // The hostile names were taken by their leaves inside the folder; they
    // are no packages, so the converter refuses them.
    EXPECT_TRUE(run.output.find("  Climb (from hostile.zip): not installed, status ") != std::string::npos);
    EXPECT_TRUE(run.output.find("  Abs (from hostile.zip): not installed, status ") != std::string::npos);
    EXPECT_TRUE(has_line(run.output, "  Bomb (from bomb.zip): not installed, bomb.zip: Bomb.zeb is larger than 64 "
                                     "MiB (1073741824 bytes): refused"))
        << run.output;
    EXPECT_TRUE(run.output.find("  Cut (from cut.zip): not installed, cut.zip: Cut.zeb cannot be taken out: ") !=
                std::string::npos)
        << run.output;
    EXPECT_TRUE(run.output.find("\n  cut.zip: cannot be read: ") != std::string::npos) << run.output;

    // KSFO's BGL files are those zeb2bgl makes of the package alone.
    TempFolder alone;
    alone.write("KSFO.zeb", package);
    ASSERT_EQ(testing::convert(alone.path(), {"KSFO"}).status, 0);
    for (const char* output : {"KSFO-zeb1.bgl", "KSFO-zeb3.bgl", "KSFO-zeb4.bgl"})
        EXPECT_EQ(testing::read_file(scenery + "/" + output), alone.read(output)) << output;
    EXPECT_EQ(testing::read_file(scenery + "/KSFO.zeb"), package);

    // Nothing outside the folder, no link, nothing of the bomb or the cut
    // package, no temporary.
    EXPECT_EQ(outer.snapshot(), outer_before);
    EXPECT_EQ(entries_of(elsewhere), std::vector<std::string>{});
    EXPECT_FALSE(file_exists("/tmp/Abs.zeb"));
    expect_no_link_under(outer.path());
    struct stat st;
    for (const char* name : {"Bomb.zeb", "Cut.zeb", "Link.zeb"})
        EXPECT_NE(::lstat((scenery + "/" + name).c_str(), &st), 0) << name;
    for (const std::string& name : entries_of(scenery)) EXPECT_FALSE(name.starts_with("$zebinst")) << name;

    // From then on the package is a loose one.
    const testing::RunResult listed = testing::run_program({ZEBINST_PATH, "--directory=" + scenery, "--list"}, elsewhere);
    EXPECT_TRUE(has_line(listed.output, "package KSFO: BGL files zeb1 zeb3 zeb4; up to date; also in archive "
                                        "KSFO-scenery.zip"))
        << listed.output;
}

TEST(ArchiveBatch, AFolderThatCannotBeUsedIsOneLineAndStatusTwo) {
    TempFolder folder;
    folder.write_text("file", "x");
    for (const auto& [dir, error] : {std::pair{folder.file("none"), ENOENT}, std::pair{folder.file("file"), ENOTDIR}}) {
        for (const char* mode : {"--list", "--batch"}) {
            const testing::RunResult run = testing::run_program({ZEBINST_PATH, "-C", dir, mode}, folder.path());
            EXPECT_EQ(run.status, 2) << dir << " " << mode;
            EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
            EXPECT_EQ(run.output, "zebinst: " + dir + ": cannot be used as the scenery folder: " +
                                      std::strerror(error) + "\n");
        }
    }
}

// A disk that fills while a package is taken out leaves no part of it.
TEST(ArchiveBatch, AFullDiskLeavesNoPartOfAPackage) {
    TempFolder folder;
    std::mt19937 random(5);
    Bytes noise(300000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    checks::write_archive(folder.file("pack.zip"), ArchiveFormat::zip, {{"Noise.zeb", noise}});
    const testing::RunResult run = testing::run_program({ZEBINST_PATH, "--batch"}, folder.path(), 30, 100000);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(has_line(run.output, "  Noise (from pack.zip): not installed, pack.zip: Noise.zeb cannot be written: "
                                     "File too large"))
        << run.output;
    EXPECT_EQ(folder.snapshot().size(), 1u);
}

// An archive's names reach the terminal shown, never obeyed, and --list
// escapes them as it escapes file names.
TEST(ArchiveBatch, NamesFromAnArchiveAreShownNeverObeyed) {
    TempFolder folder;
    checks::write_archive(folder.file("we:ird\n.zip"), ArchiveFormat::zip, {{"dir/Esc\x1b[2J.zeb", Bytes{'x'}}});
    const testing::RunResult listed = testing::run_program({ZEBINST_PATH, "--list"}, folder.path());
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.output, "package Esc\\x1b[2J: BGL files none; not installed; in archive we\\x3aird\\n.zip\n");
    const testing::RunResult batch = testing::run_program({ZEBINST_PATH, "--batch"}, folder.path());
    EXPECT_EQ(batch.status, 1);
    EXPECT_NE(batch.output.find("\n  Esc?[2J (from we:ird?.zip): not installed, status "), std::string::npos)
        << batch.output;
    EXPECT_EQ(batch.output.find('\x1b'), std::string::npos) << batch.output;
    EXPECT_EQ(entries_of(folder.path()).size(), 2u);  // the archive and the package taken out of it
}

// What a zebinst killed while it took a package out left is removed by the
// next start, whatever it does; nothing else is.
TEST(ArchiveBatch, TheNextStartRemovesALeftoverTemporary) {
    TempFolder folder;
    folder.write_text("$zebinst-qwerty.tmp", "part of a package");
    folder.write_text("$zebinst-mine.txt", "not ours");
    const testing::RunResult run = testing::run_program({ZEBINST_PATH, "--list"}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "zebinst: removed 1 temporary file that a stopped zebinst left\n");
    EXPECT_EQ(entries_of(folder.path()), std::vector<std::string>{"$zebinst-mine.txt"});
}

// A converter's temporaries that stopped runs left are removed by zebinst's
// start too, and counted in words that fit the count.
TEST(ArchiveBatch, TheNextStartCountsTheConvertersLeftoversInTheirNumber) {
    for (const int count : {1, 2}) {
        SCOPED_TRACE(count);
        TempFolder folder;
        folder.write_text("$zeb0123abcd-aaaaaa.tmp", "part of a BGL file");
        if (count == 2) folder.write_text("$zeb0123abcd-bbbbbb.tmp", "part of another");
        const testing::RunResult run = testing::run_program({ZEBINST_PATH, "--list"}, folder.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, count == 1 ? "zebinst: removed 1 temporary file that a stopped run left\n"
                                         : "zebinst: removed 2 temporary files that stopped runs left\n");
        EXPECT_TRUE(entries_of(folder.path()).empty());
    }
}

}  // namespace
}  // namespace zeb::installer
