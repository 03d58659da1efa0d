#include "installer/installer.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>

#include "platform/dos_on_linux/bios_keys.hpp"
#include "tests/installer/screen_expectations.hpp"
#include "platform/text.hpp"
#include "tests/support/test_support.hpp"

namespace zeb::installer {
namespace {

namespace key = dos::bios_key;
using Argv = std::vector<std::string>;
using checks::shows;

// A terminal that plays a list of keys and keeps every screen it was shown,
// writing down the order of events.
class ScriptedTerminal final : public dos::Terminal {
public:
    explicit ScriptedTerminal(std::vector<std::uint16_t> keys, std::vector<std::string>& events)
        : keys_(keys.begin(), keys.end()), events_(events) {}

    int read_video_mode() override {
        events_.push_back("read mode");
        return dos::kMonochromeTextMode;
    }
    void update(const dos::TextVideo& video) override { frames.push_back(video); }
    std::uint16_t get_key() override {
        if (keys_.empty()) {
            ADD_FAILURE() << "the installer wanted more keys";
            return key::escape;
        }
        const std::uint16_t next = keys_.front();
        keys_.pop_front();
        return next;
    }
    void restore_video_mode() override { events_.push_back("restore"); }

    std::vector<dos::TextVideo> frames;

private:
    std::deque<std::uint16_t> keys_;
    std::vector<std::string>& events_;
};

struct InstallerResult {
    int status = -1;
    std::vector<std::string> events;
    std::vector<dos::TextVideo> frames;
    std::string output;
    std::string errors;
    Tables tables;
    int video_mode = 0;
};

// The recording converter installs every package but those given a result.
InstallerResult run_installer(const testing::TempFolder& folder, std::vector<std::uint16_t> keys,
                              const std::map<std::string, RunResult>& results = {},
                              std::optional<std::string> missing = std::nullopt) {
    InstallerResult run;
    ScriptedTerminal terminal(std::move(keys), run.events);
    std::ostringstream out, err;
    Converter converter;
    converter.missing = std::move(missing);
    converter.run = [&](const Argv& argv) {
        std::string event = "run";
        for (const std::string& arg : argv) event += " " + arg;
        run.events.push_back(event);
        auto result = results.find(argv[1]);
        return result == results.end() ? RunResult{0, 0, "", "Processed 0 NDBs, Excluded 0", {}} : result->second;
    };
    Installer installer(terminal, folder.path(), converter, out, err);
    run.status = installer.run();
    run.frames = terminal.frames;
    run.output = out.str();
    run.errors = err.str();
    run.tables = installer.tables();
    run.video_mode = installer.video_mode();
    return run;
}

class InstallerRun : public ::testing::Test {
protected:
    InstallerRun() {
        for (const char* name : {"bay.zeb", "lake.zeb", "skip.zeb"}) folder.write_text(name, "x");
        folder.write_text("remove.lst", "[EUR/Europe]\naKSFO\n[USA/United States]\naKOAK\n");
        folder.write_text("EUR.BGL", "x");
    }
    testing::TempFolder folder;
};

TEST_F(InstallerRun, ShowsTheScreenWithTheFirstPackageHighlightedAndEscEndsWithStatusZero) {
    const InstallerResult run = run_installer(folder, {key::escape});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.video_mode, dos::kMonochromeTextMode);
    EXPECT_EQ(run.events, (std::vector<std::string>{"read mode", "restore"}));
    EXPECT_EQ(run.output, "");
    ASSERT_EQ(run.frames.size(), 1u);
    const dos::TextVideo& screen = run.frames[0];
    EXPECT_TRUE(shows(screen, 28, 1, U"ZEB Installer v1.14 (FS5)", 0x13));
    EXPECT_TRUE(shows(screen, 27, 2, U"Select packages and Install", 0x13));
    EXPECT_TRUE(shows(screen, 5, 5, U"√ bay", 0x34));
    EXPECT_TRUE(shows(screen, 5, 6, U"√ lake", 0x13));
    EXPECT_TRUE(shows(screen, 5, 7, U"√ skip", 0x13));
    EXPECT_TRUE(shows(screen, 5, 15, U"√ Europe", 0x13));
    EXPECT_TRUE(shows(screen, 5, 16, U"  United States", 0x13));
    EXPECT_FALSE(screen.cursor_visible());
}

TEST_F(InstallerRun, RedrawsAfterEveryKeyAndInstallsTheSelection) {
    const InstallerResult run = run_installer(folder, {key::down, key::down, key::space, key::tab, key::down, key::space,
                                           key::space, key::space, key::page_down});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.frames.size(), 9u);
    EXPECT_TRUE(shows(run.frames[2], 5, 7, U"√ skip", 0x34));
    EXPECT_TRUE(shows(run.frames[2], 5, 5, U"√ bay", 0x13));
    EXPECT_TRUE(shows(run.frames[3], 5, 7, U"  skip", 0x34));  // the mark goes at once
    EXPECT_TRUE(shows(run.frames[4], 5, 15, U"√ Europe", 0x34));
    EXPECT_TRUE(shows(run.frames[6], 5, 16, U"√ United States", 0x34));
    EXPECT_TRUE(shows(run.frames[7], 5, 16, U"  United States", 0x34));
    EXPECT_TRUE(shows(run.frames[8], 5, 16, U"√ United States", 0x34));
    // The screen is given back before anything is printed or run, and once
    // more at the end.
    EXPECT_EQ(run.events, (std::vector<std::string>{"read mode", "restore", "run zeb2bgl bay EUR USA",
                                                    "run zeb2bgl lake EUR USA", "restore"}));
    EXPECT_EQ(run.output,
              "Installing ZEB packages\n"
              "Summary: 2 of 2 packages installed\n"
              "  bay: installed\n"
              "  lake: installed\n");
}

TEST_F(InstallerRun, DigitThreeInstallsToo) {
    const InstallerResult run = run_installer(folder, {'3'});
    EXPECT_EQ(run.events, (std::vector<std::string>{"read mode", "restore", "run zeb2bgl bay EUR",
                                                    "run zeb2bgl lake EUR", "run zeb2bgl skip EUR", "restore"}));
}

TEST(Installer, ScrollsALongListByWholeColumnsAndRedrawsTheScreen) {
    testing::TempFolder folder;
    for (int i = 0; i < 40; ++i) folder.write_text(format("P%02d.zeb", i), "x");
    std::vector<std::uint16_t> keys(32, key::down);  // onto P32, the first of a fifth column
    keys.push_back(key::up);                         // back to P31: no scrolling back
    keys.push_back(key::tab);                        // past the last package
    keys.push_back(key::tab);                        // P00: back to the first column
    keys.push_back(key::escape);
    const InstallerResult run = run_installer(folder, keys);
    ASSERT_EQ(run.frames.size(), 36u);
    EXPECT_TRUE(shows(run.frames[31], 65, 12, U"√ P31", 0x34));
    EXPECT_TRUE(shows(run.frames[32], 5, 5, U"√ P08", 0x13));
    EXPECT_TRUE(shows(run.frames[32], 65, 5, U"√ P32", 0x34));
    EXPECT_TRUE(shows(run.frames[32], 0, 1, U"╔", 0x1F));
    EXPECT_TRUE(shows(run.frames[33], 45, 12, U"√ P31", 0x34));
    EXPECT_TRUE(shows(run.frames[34], 45, 12, U"√ P31", 0x13));
    EXPECT_TRUE(shows(run.frames[35], 5, 5, U"√ P00", 0x34));
    EXPECT_TRUE(shows(run.frames[35], 65, 12, U"√ P31", 0x13));
}

TEST(Installer, AnEmptyFolderShowsEmptyListsAndInstallsNothing) {
    testing::TempFolder folder;
    const InstallerResult run = run_installer(folder, {key::down, key::tab, key::space, key::page_down});
    EXPECT_EQ(run.events, (std::vector<std::string>{"read mode", "restore", "restore"}));
    EXPECT_EQ(run.output, "Installing ZEB packages\nSummary: no package was chosen\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.frames.size(), 4u);
    EXPECT_TRUE(shows(run.frames[3], 5, 5, U"      ", 0x1F));
    EXPECT_TRUE(shows(run.frames[3], 5, 15, U"      ", 0x1F));
}

// A damaged package among good ones: the summary names it with the
// converter's reason and status, shows each run's warnings, and the status
// is 1; all packages installed gives 0.
TEST_F(InstallerRun, SummarisesEveryChosenPackageAndFailsWhenOneWasNotInstalled) {
    const std::map<std::string, RunResult> results = {
        {"lake", RunResult{4, 0, "", "lake.zeb: damaged package: VOR section, record 3: the file ends inside it",
                           {"zeb2bgl: remove.lst has no section BAYAERA; nothing is excluded for it"}}},
        {"skip", RunResult{std::nullopt, 9, "", "Installing skip", {}}},
        {"bay", RunResult{0, 0, "", "Processed 1 NDBs, Excluded 0", {"zeb2bgl: a warning"}}},
    };
    const InstallerResult run = run_installer(folder, {key::page_down}, results);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "Installing ZEB packages\n"
              "Summary: 1 of 3 packages installed\n"
              "  bay: installed\n"
              "    zeb2bgl: a warning\n"
              "  lake: not installed, status 4: lake.zeb: damaged package: VOR section, record 3: the file ends "
              "inside it\n"
              "    zeb2bgl: remove.lst has no section BAYAERA; nothing is excluded for it\n"
              "  skip: not installed, zeb2bgl was ended by signal 9 (Killed)\n");
}

// A run with many warnings shows the first few in the summary and counts
// the rest, those that the watcher kept and those it left out alike, so
// that "Summary:" stays on an 80 x 24 screen.
TEST_F(InstallerRun, TheSummaryShowsAFewWarningsAPackageAndCountsTheRest) {
    const struct {
        std::size_t kept, left_out;
        std::string tail;
    } cases[] = {{3, 0, ""}, {4, 0, "    ... and 1 more line\n"}, {200, 50, "    ... and 247 more lines\n"}};
    for (const auto& c : cases) {
        RunResult loud{0, 0, "", "Processed 1 NDBs, Excluded 0", {}};
        for (std::size_t i = 0; i < c.kept; ++i) loud.warnings.push_back("zeb2bgl: warning " + std::to_string(i));
        loud.warnings_left_out = c.left_out;
        const InstallerResult run = run_installer(folder, {key::page_down}, {{"bay", loud}, {"lake", loud}});
        const std::string shown = "    zeb2bgl: warning 0\n    zeb2bgl: warning 1\n    zeb2bgl: warning 2\n" + c.tail;
        EXPECT_EQ(run.output, "Installing ZEB packages\nSummary: 3 of 3 packages installed\n  bay: installed\n" +
                                  shown + "  lake: installed\n" + shown + "  skip: installed\n");
    }
}

// A run that a signal ended (after the converter's own clean-up) is
// "interrupted" (never its banner line), the packages after it are not
// started, and the summary starts a line of its own after the terminal's
// "^C".
TEST_F(InstallerRun, AnInterruptedRunEndsTheInstallation) {
    const struct {
        std::optional<int> status;
        int signal;
    } endings[] = {{std::nullopt, SIGINT}, {std::nullopt, SIGHUP}, {std::nullopt, SIGQUIT}, {std::nullopt, SIGTERM}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.status ? "status " + std::to_string(*ending.status) : "signal " + std::to_string(ending.signal));
        const InstallerResult run = run_installer(
            folder, {key::page_down}, {{"lake", RunResult{ending.status, ending.signal, "", "ZEB2BGL v1.14", {}}}});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.events, (std::vector<std::string>{"read mode", "restore", "run zeb2bgl bay EUR",
                                                        "run zeb2bgl lake EUR", "restore"}));
        EXPECT_EQ(run.output,
                  "Installing ZEB packages\n"
                  "\n"
                  "Summary: 1 of 3 packages installed\n"
                  "  bay: installed\n"
                  "  lake: not installed, interrupted\n"
                  "  skip: not installed, the installation was interrupted\n");
    }
}

// A remove.lst longer than either program reads offers no section, and the
// notice row says why.
// The text of the notice row, without the spaces around it.
std::u32string notice_of(const dos::TextVideo& screen) {
    std::u32string text = checks::cells_text(screen, 16, 2, 49);
    text.erase(0, text.find_first_not_of(U' '));
    text.erase(text.find_last_not_of(U' ') + 1);
    return text;
}

// Delete asks on the notice row; any key but y keeps the files, y removes
// them all and says so until the next key; a package without BGL files,
// or Delete on a section, removes nothing.
TEST_F(InstallerRun, DeleteAsksOnTheNoticeRowAndYRemovesThePackagesBglFiles) {
    for (const char* name : {"bay-zeb1.bgl", "BAY-ZEB3.BGL", "bay-zeb4.bgl", "lakeside-zeb1.bgl"})
        folder.write_text(name, "x");
    const InstallerResult run = run_installer(
        folder, {key::del, 'n', key::del, 'y', key::down, '.', key::tab, key::del, key::escape});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.events, (std::vector<std::string>{"read mode", "restore"}));
    const std::vector<std::u32string> notices = {
        U"Select packages and Install", U"Remove bay's BGL files? (y/n)", U"Select packages and Install",
        U"Remove bay's BGL files? (y/n)", U"bay removed", U"Select packages and Install", U"lake has no BGL files",
        U"Select packages and Install", U"Select packages and Install"};
    ASSERT_EQ(run.frames.size(), notices.size());
    for (std::size_t i = 0; i < notices.size(); ++i) {
        EXPECT_EQ(notice_of(run.frames[i]), notices[i]) << i;
        EXPECT_EQ(run.frames[i].cell(40, 2).attribute, i == 0 || notices[i] == notices[0] ? 0x13 : 0x34) << i;
    }
    EXPECT_TRUE(shows(run.frames[4], 5, 5, U"√ bay", 0x34));
    for (const char* gone : {"bay-zeb1.bgl", "BAY-ZEB3.BGL", "bay-zeb4.bgl"}) EXPECT_FALSE(folder.exists(gone)) << gone;
    for (const char* kept : {"bay.zeb", "lakeside-zeb1.bgl", "lake.zeb"}) EXPECT_TRUE(folder.exists(kept)) << kept;
}

// A name too long for the question is cut, the question kept whole.
TEST(Installer, TheRemovalQuestionCutsALongNameAndKeepsItsEnd) {
    testing::TempFolder folder;
    const std::string name(40, 'N');
    folder.write_text(name + ".zeb", "x");
    folder.write_text(name + "-zeb1.bgl", "x");
    const InstallerResult run = run_installer(folder, {key::del, key::escape, key::escape});
    ASSERT_EQ(run.frames.size(), 3u);
    EXPECT_EQ(notice_of(run.frames[1]), U"Remove " + std::u32string(22, U'N') + U"»'s BGL files? (y/n)");
    EXPECT_TRUE(folder.exists(name + "-zeb1.bgl"));
}

TEST(Installer, AnOverlongRemoveLstIsSaidOnTheNoticeRow) {
    testing::TempFolder folder;
    folder.write_text("bay.zeb", "x");
    folder.write_text("remove.lst", "[EUR/Europe]\naKSFO\n");
    ASSERT_EQ(::truncate(folder.file("remove.lst").c_str(), (16 << 20) + 1), 0);
    const InstallerResult run = run_installer(folder, {key::escape});
    ASSERT_FALSE(run.frames.empty());
    EXPECT_TRUE(shows(run.frames[0], 19, 2, U"remove.lst is over 16 MiB: no sections read", 0x34));
    EXPECT_EQ(run.status, 0);
}

// Without a converter the notice row says so from the start; PgDn then says
// where it was looked for, runs nothing, pretends nothing and ends with 1.
TEST_F(InstallerRun, AMissingConverterIsSaidAtStartAndAfterPgDn) {
    const InstallerResult run =
        run_installer(folder, {key::down, key::page_down}, {}, std::string("beside zebinst (in /opt/x) or on PATH (/bin)"));
    ASSERT_EQ(run.frames.size(), 2u);
    EXPECT_TRUE(shows(run.frames[0], 19, 2, U"zeb2bgl not found beside zebinst or on PATH", 0x34));
    EXPECT_EQ(run.events, (std::vector<std::string>{"read mode", "restore", "restore"}));
    EXPECT_EQ(run.errors, "zebinst: cannot install: zeb2bgl was not found beside zebinst (in /opt/x) or on PATH (/bin)\n");
    EXPECT_EQ(run.output.find("Installing"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  bay: not installed, zeb2bgl was not found\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.status, 1);
    // Esc after it still ends with 0: nothing was chosen to be installed.
    EXPECT_EQ(run_installer(folder, {key::escape}, {}, std::string("anywhere")).status, 0);
}

}  // namespace
}  // namespace zeb::installer
