// zebinst --list and --batch as a script runs them: no terminal, the output
// into a pipe, the converter a recording stand-in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "installer/discovery.hpp"
#include "installer/launcher.hpp"
#include "tests/installer/installer_programs.hpp"
#include "tests/installer/terminal_session.hpp"
#include "tests/support/package_fixtures.hpp"
#include "tests/support/test_support.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::installer {
namespace {

using checks::InstallerWithStandIn;
using Runs = std::vector<std::vector<std::string>>;

// Sets a file's modification time to the given second.
void touch_at(const testing::TempFolder& folder, const std::string& name, long second) {
    // The first entry is the access time and the second the modification time; both get the same
    // second. The file must exist already. A failed assertion here ends this helper but not its
    // caller.
    const timespec times[2] = {{second, 0}, {second, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.file(name).c_str(), times, 0), 0) << name;
}

// A folder with one package for each state that --list can tell apart, and with sections that
// start on and off for different reasons. The tests share its contents, so a new file here can
// change the expected listing, the batch runs and the summary counts together.
class Scenery : public ::testing::Test {
protected:
    Scenery() {
        // The mixed case of the names matters: the expected order bay, damaged, Lake, old ignores
        // case, whereas byte order would put Lake first. No BGL file is written for damaged, so it
        // lists as not installed.
        for (const char* name : {"bay.zeb", "Lake.zeb", "damaged.zeb", "old.zeb"}) folder.write_text(name, "x");
        // The last head has no closing bracket, so its description runs on to the line feed. The
        // listing must still end that entry with a single line feed.
        folder.write_text("remove.lst",
                          "[BAYAREA/Bay Area scenery]\naKSFO\n"
                          "[SANJOSE/San Jose scenery]\naKSJC\n"
                          "[A*/Any A scenery]\n"
                          "[TAHOE/Lake Tahoe\n");
        // These two switch on BAYAREA, by a name in another case, and A*, by the wildcard. Nothing
        // matches SANJOSE or TAHOE, so those start off.
        folder.write_text("bayarea.bgl", "x");
        folder.write_text("ALPS.BGL", "x");
        // bay: all three outputs, newer than the package; old: all three, but
        // the package changed after them; Lake: one of three, older than it.
        for (const char* name : {"bay-zeb1.bgl", "bay-zeb3.bgl", "BAY-ZEB4.BGL", "old-zeb1.bgl", "old-zeb3.bgl",
                                 "old-zeb4.bgl", "Lake-zeb3.bgl"}) {
            folder.write_text(name, "x");
            // The times are fixed by hand because files written one after another could share a
            // timestamp. The outputs get second 2000; Lake.zeb and damaged.zeb keep the time of
            // their writing, which is far later, and so Lake counts as newer than its one output.
            touch_at(folder, name, 2000);
        }
        // 1000 is before the outputs' 2000, so bay is up to date; 3000 is after it, so old is
        // complete but its package is newer.
        touch_at(folder, "bay.zeb", 1000);
        touch_at(folder, "old.zeb", 3000);
    }

    testing::RunResult zebinst(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), programs.zebinst());
        return testing::run_program(arguments, folder.path(), 30);
    }

    testing::TempFolder folder;
    InstallerWithStandIn programs;
};

TEST_F(Scenery, ListShowsPackagesWithTheirBglFilesAndSectionsWithWhyTheyStartOnOrOff) {
    const testing::RunResult listed = zebinst({"--list"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.output,
              "package bay: BGL files zeb1 zeb3 zeb4; up to date\n"
              "package damaged: BGL files none; not installed\n"
              "package Lake: BGL files zeb3; incomplete, package newer\n"
              "package old: BGL files zeb1 zeb3 zeb4; package newer\n"
              "section BAYAREA: on: bayarea.bgl is present; description: Bay Area scenery\n"
              "section SANJOSE: off: no SANJOSE.BGL; description: San Jose scenery\n"
              "section A*: on: ALPS.BGL is present; description: Any A scenery\n"
              "section TAHOE: off: no TAHOE.BGL; description: Lake Tahoe\\n\n");
    EXPECT_TRUE(programs.runs().empty());
}

// The upper-case names are matched, and the BGL suffix is shown in lower case. The output was
// written after the package, so the state is incomplete without a remark that the package is
// newer.
TEST(List, WithoutRemoveLstListsThePackagesAlone) {
    testing::TempFolder folder;
    folder.write_text("KSFO.ZEB", "x");
    folder.write_text("KSFO-ZEB1.BGL", "x");
    const testing::RunResult listed = testing::run_program({ZEBINST_PATH, "--list"}, folder.path(), 30);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.output, "package KSFO: BGL files zeb1; incomplete\n");
}

TEST(List, AnOverlongRemoveLstIsSaidOnStandardErrorAndOffersNoSection) {
    testing::TempFolder folder;
    folder.write_text("KSFO.ZEB", "x");
    folder.write_text("remove.lst", "[EUR/Europe]\naKSFO\n");
    // Stretches the file with NUL bytes to 16777217 bytes, one over the limit. The valid head at
    // its start stays in place, so finding no section shows that the file is refused as a whole
    // and not read up to the limit.
    ASSERT_EQ(::truncate(folder.file("remove.lst").c_str(), (16 << 20) + 1), 0);
    const testing::RunResult listed = testing::run_program({ZEBINST_PATH, "--list"}, folder.path(), 30);
    EXPECT_EQ(listed.status, 0);
    // The captured output holds both streams, so the notice and the listing are looked for
    // separately; the loop below tells which stream each came from.
    EXPECT_NE(listed.output.find("zebinst: remove.lst is over 16 MiB: no sections read\n"), std::string::npos)
        << listed.output;
    EXPECT_NE(listed.output.find("package KSFO: BGL files none; not installed\n"), std::string::npos) << listed.output;
    EXPECT_EQ(listed.output.find("section "), std::string::npos) << listed.output;
    // The notice alone on standard error; standard output one line per entry.
    for (const char* const shut : {"2>/dev/null", ">/dev/null"}) {
        // The argument after the script becomes $0, which spares quoting the path inside the
        // script. With exec the shell is replaced, so the status is that of zebinst.
        const testing::RunResult half = testing::run_program(
            {"/bin/sh", "-c", std::string("exec \"$0\" --list ") + shut, ZEBINST_PATH}, folder.path(), 30);
        EXPECT_EQ(half.status, 0);
        // A leading 2 means that standard error was thrown away, which leaves the listing.
        // Otherwise only the notice is left.
        EXPECT_EQ(half.output, shut[0] == '2' ? "package KSFO: BGL files none; not installed\n"
                                              : "zebinst: remove.lst is over 16 MiB: no sections read\n");
    }
}

// With no names every package is installed with the sections that start on,
// each run given exactly the vector the screen's launcher builds; one
// damaged package makes the status 1 and is named in the summary.
TEST_F(Scenery, BatchInstallsEveryPackageAsTheLauncherWouldAndSummarises) {
    const testing::RunResult batch = zebinst({"--batch"});
    EXPECT_EQ(batch.status, 1) << batch.output;
    // Each run is the package name followed by the sections that are on, in the order of
    // remove.lst. The section A* is passed as written, not expanded to ALPS. The run for damaged
    // fails, and Lake and old must still follow it.
    const Runs expected = {{"bay", "BAYAREA", "A*"}, {"damaged", "BAYAREA", "A*"}, {"Lake", "BAYAREA", "A*"},
                           {"old", "BAYAREA", "A*"}};
    EXPECT_EQ(programs.runs(), expected);
    Runs launcher;
    // The launcher's vectors begin with the program name, which the recorded runs do not hold, so
    // it is checked and taken off before the comparison.
    for (auto run : converter_runs(discover_packages_and_sections(folder.path()))) {
        EXPECT_EQ(run[0], "zeb2bgl");
        run.erase(run.begin());
        launcher.push_back(run);
    }
    EXPECT_EQ(launcher, expected);
    EXPECT_NE(batch.output.find("Installing ZEB packages\nInstalling bay\n"), std::string::npos) << batch.output;
    // A converter message is shown indented under its package, and a failed run gives its status
    // and message on the package's own line. The text searched for ends at Lake, so old is covered
    // by the count 3 of 4.
    EXPECT_NE(batch.output.find("Summary: 3 of 4 packages installed\n"
                                "  bay: installed\n"
                                "    zeb2bgl: remove.lst has no section BAYAERA; nothing is excluded for it\n"
                                "  damaged: not installed, status 4: damaged.zeb: damaged package: VOR section, "
                                "record 3: the file ends inside it\n"
                                "  Lake: installed\n"),
              std::string::npos)
        << batch.output;
    // Its standard output is a pipe here, and the converter's is one too.
    EXPECT_EQ(batch.output.find("standard output is a terminal"), std::string::npos);
}

// Include switches a section off, because its airports are then kept, and exclude switches it on.
// Section and package names match in any case, and a package may be named with or without its
// extension.
TEST_F(Scenery, BatchTakesNamedPackagesAndSectionChoicesInOrder) {
    const testing::RunResult batch =
        zebinst({"--batch", "--include", "bayarea", "--exclude", "SanJose", "LAKE", "bay.zeb", "--exclude", "a*",
                 "--include", "a*", "--exclude", "TAHOE"});
    EXPECT_EQ(batch.status, 0) << batch.output;
    // BAYAREA is switched off, SANJOSE and TAHOE on. A* is excluded and then included again, and
    // the later choice wins. LAKE is named first, but the runs keep the folder's order and the
    // spelling on disk.
    EXPECT_EQ(programs.runs(), (Runs{{"bay", "SANJOSE", "TAHOE"}, {"Lake", "SANJOSE", "TAHOE"}}));
    EXPECT_NE(batch.output.find("Summary: 2 of 2 packages installed\n"), std::string::npos) << batch.output;
}

// Names the folder does not have, and command lines that are no command, are
// usage errors: status 2 with a line saying why, and nothing is run.
TEST_F(Scenery, UsageErrorsRunNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string said;
    };
    const Case cases[] = {
        {{"--batch", "--exclude", "BAYAERA"}, "zebinst: remove.lst has no section BAYAERA\n"},
        {{"--batch", "nowhere"}, "zebinst: no package nowhere in this folder\n"},
        {{"--batch", "--exclude"}, "zebinst: --exclude needs a section name\n"},
        {{"--bogus"}, "zebinst: unknown option --bogus\n"},
        {{"bay"}, "zebinst: package names need --batch (unexpected bay)\n"},
        {{"--exclude", "BAYAREA"}, "zebinst: --exclude and --include need --batch\n"},
        {{"--list", "--exclude", "BAYAREA"}, "zebinst: --exclude and --include need --batch\n"},
        {{"--list", "bay"}, "zebinst: --list takes no package names\n"},
        {{"--list", "--batch"}, "zebinst: --list, --batch and --remove exclude each other\n"},
        {{"--remove", "bay", "--batch"}, "zebinst: --list, --batch and --remove exclude each other\n"},
        {{"--remove"}, "zebinst: --remove needs a package name\n"},
        {{"--remove", "bay", "nowhere"}, "zebinst: no package nowhere in this folder\n"},
        {{"--remove", "--include", "BAYAREA", "bay"}, "zebinst: --exclude and --include need --batch\n"},
    };
    const auto before = folder.snapshot();
    for (const Case& c : cases) {
        const testing::RunResult run = zebinst(c.arguments);
        EXPECT_EQ(run.status, 2) << c.said;
        EXPECT_EQ(run.output, c.said + "Try 'zebinst --help'.\n");
    }
    EXPECT_TRUE(programs.runs().empty());
    EXPECT_EQ(folder.snapshot(), before);
}

// Without the double dash, -x would be taken for an unknown option. There is no remove.lst here,
// so the recorded run holds the package name and no section.
TEST(Batch, DoubleDashEndsTheOptionsAndHelpNamesThemAll) {
    testing::TempFolder folder;
    InstallerWithStandIn programs;
    folder.write_text("-x.zeb", "x");
    const testing::RunResult batch = testing::run_program({programs.zebinst(), "--batch", "--", "-x"}, folder.path(), 30);
    EXPECT_EQ(batch.status, 0) << batch.output;
    EXPECT_EQ(programs.runs(), (Runs{{"-x"}}));

    const testing::RunResult help = testing::run_program({ZEBINST_PATH, "--help"}, folder.path(), 30);
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--list", "--batch", "--exclude SECTION", "--include SECTION", "--help", "--version"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }
}

// With remove.lst only in case variants, zebinst offers the sections of the
// file that the converter then excludes from: both take the same one.
TEST(Batch, TheInstallerAndTheConverterReadTheSameCaseVariantOfRemoveLst) {
    testing::TempFolder folder;
    // This test starts ZEBINST_PATH and looks for the converter's own report, so it needs a
    // package that can really be converted, not a one-byte file.
    testing::write_one_airport_package(folder.file("P.zeb"));
    folder.write_text("Remove.lst", "[TWO/Second]\naKSFO\n");
    // REMOVE.LST is expected to win over Remove.lst although it is written second.
    folder.write_text("REMOVE.LST", "[ONE/First]\naKSFO\n");
    // Each of the three sections has a BGL file, so whichever remove.lst is read, its section
    // starts on and is handed to the converter.
    for (const char* name : {"ONE.BGL", "TWO.BGL", "EXACT.BGL"}) folder.write_text(name, "x");
    // The order of the rounds matters: remove.lst is added in the second and stays in the folder,
    // so the case variants have to be tried alone first.
    for (bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "beside remove.lst itself" : "case variants alone");
        if (exact) folder.write_text("remove.lst", "[EXACT/Exact]\naKSFO\n");
        const std::string section = exact ? "EXACT" : "ONE";
        const testing::RunResult listed = testing::run_program({ZEBINST_PATH, "--list"}, folder.path(), 30);
        EXPECT_NE(listed.output.find("section " + section + ": "), std::string::npos) << listed.output;
        EXPECT_EQ(listed.output.find("section TWO"), std::string::npos) << listed.output;
        const testing::RunResult batch = testing::run_program({ZEBINST_PATH, "--batch"}, folder.path(), 30);
        EXPECT_EQ(batch.status, 0) << batch.output;
        EXPECT_NE(batch.output.find("Excluding APT: KSFO"), std::string::npos) << batch.output;
        // KSFO is in all three files, so the exclusion alone would not show which was read. If the
        // converter opened another variant than zebinst, it would not find the section name it was
        // given and would say so.
        EXPECT_EQ(batch.output.find("no section"), std::string::npos) << batch.output;
    }
}

// The screen's PgDn and --batch give the converter the same vectors for the
// same choices.
TEST_F(Scenery, TheScreenAndBatchRunTheConverterAlike) {
    InstallerWithStandIn screen_programs;
    {
        checks::TerminalSession session({screen_programs.zebinst()}, checks::SessionOptions{folder.path(), {}, 80, 25});
        ASSERT_TRUE(session.wait_for_text("Any A scenery")) << session.capture().all_text();
        // Off with damaged (the second package); SANJOSE on, A* off.
        session.send_keys({"Down", "Space", "Tab", "Down", "Space", "Down", "Space"});
        // The two leading spaces mean that the mark is gone. This is the effect of the last key
        // sent, so once it shows, the earlier keys have been handled too and PgDn cannot overtake
        // them.
        ASSERT_TRUE(session.wait_for_text("  Any A scenery")) << session.capture().all_text();
        session.send_keys({"NPage"});
        ASSERT_EQ(session.wait_for_exit(), 0) << session.capture(true).all_text();
    }
    // The same choices as on the screen: damaged is left out by naming the other three, and
    // BAYAREA is not mentioned because it keeps its starting state on both sides.
    const testing::RunResult batch =
        zebinst({"--batch", "--exclude", "SANJOSE", "--include", "A*", "bay", "Lake", "old"});
    EXPECT_EQ(batch.status, 0) << batch.output;
    // Without this count, two empty records would compare equal and the test would pass with
    // nothing run.
    ASSERT_EQ(screen_programs.runs().size(), 3u);
    EXPECT_EQ(programs.runs(), screen_programs.runs());
}

}  // namespace
}  // namespace zeb::installer
