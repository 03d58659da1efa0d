// The installer in a hostile scenery folder: thousands of packages, names
// with spaces, quotes, shell characters, a leading "-" and bytes beyond
// ASCII, and entries that are no ordinary file. Discovery lists exactly the
// package files, and installing runs the real converter (found next to the
// test programs, as the installer finds it next to itself) with each name
// passed exactly, with no shell in between: every package is converted under
// its own name.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "installer/discovery.hpp"
#include "installer/launcher.hpp"
#include "platform/text.hpp"
#include "tests/support/test_support.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::robustness {
namespace {

using testing::TempFolder;

const std::vector<std::string> kOddNames = {
    "San Francisco", "it's \"quoted\"", "$(touch pwned); `touch pwned`", "-x", "--help", "--version",
    "--dry-run",     "Z\xc3\xbcrich",   "\xe9t\xe9",                     "a\\b", "*", "semi;colon|pipe&",
};

// Runs the body in the folder, as the installer runs in the scenery folder.
template <typename Body>
void in_folder(const std::string& folder, Body body) {
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    body();
    ASSERT_EQ(::chdir(previous), 0);
}

TEST(InstallerFolder, ListsExactlyThePackageFilesOfAFolderOfThousands) {
    TempFolder folder;
    const Bytes package = pkg::Package().bytes();
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = format("P%04d", i);
        folder.write(name + ".zeb", package);
        expected.push_back(name);
    }
    for (const std::string& name : kOddNames) {
        folder.write(name + ".zeb", package);
        expected.push_back(name);
    }
    folder.write("UPPER.ZEB", package);
    expected.push_back("UPPER");
    // Not listed: a directory, a dangling link, a pipe (opening it would
    // wait for ever), a hidden file, a name whose stem holds a ".".
    ASSERT_EQ(::mkdir(folder.file("folder.zeb").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("nowhere", folder.file("dangling.zeb").c_str()), 0);
    ASSERT_EQ(::mkfifo(folder.file("pipe.zeb").c_str(), 0644), 0);
    folder.write(".hidden.zeb", package);
    folder.write("v1.2.zeb", package);

    const installer::Tables tables = installer::discover_packages_and_sections(folder.path());
    std::vector<std::string> found;
    for (const installer::Package& p : tables.packages) {
        found.push_back(p.name);
        EXPECT_TRUE(p.selected) << p.name;
    }
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST(InstallerFolder, EveryOddNameReachesTheConverterExactly) {
    TempFolder folder;
    for (const std::string& name : kOddNames) pkg::Package().write(folder.file(name + ".zeb"));
    // A section to pass along; its name is odd too.
    folder.write_text("remove.lst", "[-s \"1\"/odd section]\n");
    installer::Tables tables = installer::discover_packages_and_sections(folder.path());
    ASSERT_EQ(tables.packages.size(), kOddNames.size());
    ASSERT_EQ(tables.sections.size(), 1u);
    tables.sections[0].selected = true;

    std::ostringstream out, err;
    in_folder(folder.path(), [&] {
        const auto results = installer::install_selected(tables, out, err, installer::system_converter());
        EXPECT_EQ(installer::print_summary(results, out), 0);
    });
    EXPECT_EQ(out.str().rfind("Installing ZEB packages\nSummary: 12 of 12 packages installed\n", 0), 0u) << out.str();
    const auto files = folder.snapshot();
    for (const std::string& name : kOddNames) {
        for (const char* suffix : {"-zeb1.bgl", "-zeb3.bgl", "-zeb4.bgl"}) {
            const auto file = files.find(name + suffix);
            ASSERT_NE(file, files.end()) << name << suffix;
            EXPECT_EQ(file->second.size(), std::string(suffix) == "-zeb3.bgl" ? 134u : std::string(suffix) == "-zeb1.bgl" ? 130u : 136u)
                << name << suffix;
        }
    }
    EXPECT_EQ(files.count("pwned"), 0u);
    EXPECT_EQ(files.size(), 4 * kOddNames.size() + 2);  // the packages, their files, remove.lst, $temp.fil
}

// A folder or a pipe in the place of the package or of "remove.lst": a pipe
// without a writer would hold a program that opened it for ever.
TEST(InstallerFolder, EntriesThatAreNoFilesAreNeitherListedNorWaitedFor) {
    for (bool pipes : {false, true}) {
        SCOPED_TRACE(pipes ? "pipes" : "folders");
        TempFolder folder;
        for (const char* name : {"remove.lst", "KSFO.zeb"}) {
            ASSERT_EQ(pipes ? ::mkfifo(folder.file(name).c_str(), 0644) : ::mkdir(folder.file(name).c_str(), 0755), 0);
        }
        pkg::Package().write(folder.file("KOAK.zeb"));
        const installer::Tables tables = installer::discover_packages_and_sections(folder.path());
        ASSERT_EQ(tables.packages.size(), 1u);
        EXPECT_EQ(tables.packages[0].name, "KOAK");
        EXPECT_TRUE(tables.sections.empty());

        // The converter, given such names directly, reads no list and takes
        // no such entry for a package.
        EXPECT_EQ(testing::convert(folder.path(), {"KOAK", "S"}).status, 0);
        const testing::RunResult r = testing::convert(folder.path(), {"KSFO"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.output.find("unable to open KSFO.zeb for reading\n"), std::string::npos) << r.output;
    }
}

}  // namespace
}  // namespace zeb::robustness
