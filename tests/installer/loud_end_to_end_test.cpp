// zebinst in tmux as a user meets it: keys the terminal description does not
// know, a terminal of 80 x 24 or smaller, terminals it cannot use, the
// summary after installing and a missing converter.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/bytes.hpp"
#include "tests/installer/installer_programs.hpp"
#include "tests/installer/terminal_session.hpp"
#include "tests/support/test_support.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::installer {
namespace {

using checks::CapturedScreen;
using checks::InstallerWithStandIn;
using checks::SessionOptions;
using checks::TerminalSession;

constexpr int kCyan = 6;

bool shows_at(const CapturedScreen& screen, int column, int row, const std::string& text) {
    return screen.text(row, column, static_cast<int>(text.size())).rfind(text, 0) == 0;
}

// Where the highlight is: the row of the package list (5 to 7) whose entry
// has the highlight's background, or -1.
int highlighted_row(const CapturedScreen& screen) {
    for (int row = 5; row <= 7; ++row) {
        if (screen.cell(7, row).background == kCyan || screen.cell(7, row).reverse) return row;
    }
    return -1;
}

class Folder : public ::testing::Test {
protected:
    Folder() {
        for (const char* name : {"bay.zeb", "lake.zeb", "skip.zeb"}) pkg::Package().write(folder.file(name));
        folder.write_text("remove.lst", "[EUR/Europe]\naKSFO\n[USA/United States]\naKOAK\n");
    }
    SessionOptions options(std::vector<std::string> environment = {}, int columns = 80, int rows = 25) const {
        return SessionOptions{folder.path(), std::move(environment), columns, rows};
    }
    testing::TempFolder folder;
};

class UnknownKeys : public Folder, public ::testing::WithParamInterface<const char*> {};

// Every key without an action does nothing under each terminal type: the
// selection and the highlight stay, no conversion runs. The keypad acts in
// application mode (as the installer sets it) and in numeric mode; Esc alone
// still ends at once.
TEST_P(UnknownKeys, DoNothingAndTheKeypadWorksInBothModes) {
    TerminalSession session({ZEBINST_PATH}, options({std::string("TERM=") + GetParam()}));
    ASSERT_TRUE(session.wait_for_text("√ skip")) << session.capture().all_text();

    session.send_keys({"M-a"});
    session.send_keys({"M-Right"});
    session.send_literal("\x1b[1;2P");  // F13, Shift+F1 on most terminals
    session.send_literal("\x1b[25~");   // F13 on the VT220
    session.send_keys({"KP5", "KPEnter", "KP*", "KP+", "C-Up", "S-Left", "C-Down", "Home", "End", "IC", "DC", "BTab",
                       "F5", "F12", "PPage"});
    session.send_keys({"KP2", "Space"});  // down to lake and switch it off
    ASSERT_TRUE(session.wait_until([](const CapturedScreen& s) {
        return shows_at(s, 5, 6, "  lake") && highlighted_row(s) == 6;
    })) << session.capture().all_text();
    const CapturedScreen screen = session.capture();
    EXPECT_TRUE(shows_at(screen, 5, 5, "√ bay")) << screen.all_text();
    EXPECT_TRUE(shows_at(screen, 5, 7, "√ skip")) << screen.all_text();
    EXPECT_TRUE(shows_at(screen, 5, 15, "  Europe")) << screen.all_text();

    session.send_keys({"KP8"});
    ASSERT_TRUE(session.wait_until([](const CapturedScreen& s) { return highlighted_row(s) == 5; }));
    // The numeric keypad sends the digits themselves.
    session.write_to_terminal("\x1b>");
    session.send_keys({"KP2", "KP2"});
    ASSERT_TRUE(session.wait_until([](const CapturedScreen& s) { return highlighted_row(s) == 7; }))
        << session.capture().all_text();

    // Neither the terminal library nor the installer waits long for what may
    // follow Esc: it ends, and the rest of PgDn's sequence soon after it is
    // no key.
    session.send_escape_then("[6~");
    EXPECT_EQ(session.wait_for_exit(), 0);
    EXPECT_FALSE(folder.exists("bay-zeb1.bgl"));
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, UnknownKeys,
                         ::testing::Values("tmux-256color", "screen", "xterm-256color", "vt100"),
                         [](const auto& param_info) {
                             std::string name = param_info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A terminal without an alternate screen (the Linux console, vt100, ansi)
// kept the installer's screen after Esc, and the report started under its
// remains: the screen is cleared when it ends, and the report starts at the
// top.
TEST_F(Folder, WithoutAnAlternateScreenTheScreenIsClearedWhenItEnds) {
    for (const char* term : {"linux", "vt100", "ansi"}) {
        for (const int rows : {24, 25}) {
            SCOPED_TRACE(std::string(term) + " " + std::to_string(rows));
            for (const bool install : {false, true}) {
                // The last run waits, so that the report is seen before tmux
                // marks the pane's end (scrolling it by a line).
                InstallerWithStandIn programs(
                    std::string("#!/bin/sh\necho \"converting $1\"\n[ \"$1\" != skip ] || sleep 1\n"));
                TerminalSession session({programs.zebinst()}, options({std::string("TERM=") + term}, 80, rows));
                ASSERT_TRUE(session.wait_for_text("√ skip")) << session.capture().all_text();
                session.send_keys({install ? "NPage" : "Escape"});
                if (install) {
                    ASSERT_TRUE(session.wait_for_text("converting skip")) << session.capture().all_text();
                } else {
                    ASSERT_EQ(session.wait_for_exit(), 0);
                }
                const CapturedScreen screen = session.capture();
                std::string all = screen.all_text();
                all = all.substr(0, all.find("Pane is dead"));  // tmux's own line once the program ended
                EXPECT_EQ(all.find("Install:"), std::string::npos) << all;
                EXPECT_EQ(all.find("═"), std::string::npos) << all;
                if (install) {
                    EXPECT_EQ(screen.line(0), "Installing ZEB packages") << all;
                    EXPECT_EQ(screen.line(1), "converting bay") << all;
                } else {
                    EXPECT_EQ(all.find_first_not_of(" \n"), std::string::npos) << all;
                }
                if (install) {
                    EXPECT_EQ(session.wait_for_exit(), 0);
                }
            }
        }
    }
}

// 80 x 24 shows everything but the help box's bottom edge; smaller asks to
// be enlarged, and then no key but Esc acts; the choices made are kept.
TEST_F(Folder, EightyByTwentyFourShowsTheScreenAndSmallerHidesItWithKeysInert) {
    TerminalSession session({ZEBINST_PATH}, options({}, 80, 24));
    ASSERT_TRUE(session.wait_for_text("√ bay")) << session.capture().all_text();
    CapturedScreen screen = session.capture();
    ASSERT_EQ(screen.rows.size(), 24u);
    EXPECT_TRUE(shows_at(screen, 0, 23, "╚═════════╣    <Esc> to Quit, <Space> to toggle, <PgDn> to Install"))
        << screen.all_text();
    session.send_keys({"Down", "Space"});
    ASSERT_TRUE(session.wait_for_text("  lake")) << session.capture().all_text();

    session.resize(80, 23);
    ASSERT_TRUE(session.wait_for_text("Please enlarge the terminal to 80 x 24.")) << session.capture().all_text();
    session.send_keys({"Tab", "Space", "3", "NPage", "Up", "Space"});
    session.resize(80, 24);
    ASSERT_TRUE(session.wait_for_text("<PgDn> to Install")) << session.capture().all_text();
    screen = session.capture();
    EXPECT_TRUE(shows_at(screen, 5, 6, "  lake")) << screen.all_text();
    EXPECT_TRUE(shows_at(screen, 5, 15, "  Europe")) << screen.all_text();
    EXPECT_EQ(highlighted_row(screen), 6);
    EXPECT_FALSE(folder.exists("bay-zeb1.bgl"));

    session.resize(60, 20);
    ASSERT_TRUE(session.wait_for_text("Please enlarge")) << session.capture().all_text();
    session.send_keys({"Escape"});
    EXPECT_EQ(session.wait_for_exit(), 0);
    EXPECT_FALSE(folder.exists("bay-zeb1.bgl"));
}

// A terminal that cannot place the cursor, and a standard output that is no
// terminal, are refused with one line and status 1, before anything is drawn.
TEST_F(Folder, TerminalsThatCannotShowTheScreenAreRefused) {
    TerminalSession dumb({ZEBINST_PATH}, options({"TERM=dumb"}));
    EXPECT_EQ(dumb.wait_for_exit(), 1);
    const std::string said = dumb.capture(true).all_text();
    EXPECT_NE(said.find("zebinst: the terminal cannot place the cursor (TERM=dumb)\n"), std::string::npos) << said;

    const testing::RunResult piped = testing::run_program({ZEBINST_PATH}, folder.path(), 10);
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.output, "zebinst: standard output is not a terminal\n");
}

// After the last conversion: one line per chosen package with the reason and
// status of a failure and the converter's warnings; status 1 since one failed.
// The converter's own report stays as it printed it, to a terminal.
TEST_F(Folder, SummarisesTheRunsAndEndsWithOneWhenAPackageWasNotInstalled) {
    InstallerWithStandIn programs;
    pkg::Package().write(folder.file("damaged.zeb"));
    TerminalSession session({programs.zebinst()}, options());
    ASSERT_TRUE(session.wait_for_text("√ skip")) << session.capture().all_text();
    session.send_keys({"Down", "Down", "Space", "NPage"});
    EXPECT_EQ(session.wait_for_exit(), 1);
    const std::string report = session.capture(true).all_text();
    // What the two outputs of one run say is not ordered between them: the
    // warning on standard error may come between two lines of standard
    // output (the summary shows it under its package).
    const char* const expected[] = {
        "Installing ZEB packages\n",
        "Installing bay\n",
        "standard output is a terminal\n",
        "Installing damaged\ndamaged.zeb: damaged package: VOR section, record 3: the file ends inside it\n",
        "Installing skip\n",
        "standard output is a terminal\n",
        "Summary: 2 of 3 packages installed\n"
        "  bay: installed\n"
        "    zeb2bgl: remove.lst has no section BAYAERA; nothing is excluded for it\n"
        "  damaged: not installed, status 4: damaged.zeb: damaged package: VOR section, record 3: the file ends "
        "inside it\n"
        "  skip: installed\n"
        "    zeb2bgl: remove.lst has no section BAYAERA; nothing is excluded for it\n",
    };
    std::size_t from = 0;
    for (const char* text : expected) {
        const std::size_t at = report.find(text, from);
        ASSERT_NE(at, std::string::npos) << text << "\nin\n" << report;
        from = at;
    }
    // Each run's warning was passed on as it came, and shown in the summary.
    const std::string warning = "zeb2bgl: remove.lst has no section BAYAERA; nothing is excluded for it\n";
    std::size_t warnings = 0;
    for (std::size_t at = report.find(warning); at != std::string::npos; at = report.find(warning, at + 1)) ++warnings;
    EXPECT_EQ(warnings, 4u) << report;
}

// With no converter beside zebinst or on PATH the notice row says so; PgDn
// says where it was looked for (the current folder and other relative
// entries of PATH never are), converts nothing and ends with 1.
TEST_F(Folder, AMissingConverterIsSaidOnTheNoticeRowAndAfterPgDn) {
    InstallerWithStandIn programs(false);
    TerminalSession session({programs.zebinst()}, options({"PATH=.:/nonexistent::bin"}));
    ASSERT_TRUE(session.wait_for_text("zeb2bgl not found beside zebinst or on PATH")) << session.capture().all_text();
    session.send_keys({"NPage"});
    EXPECT_EQ(session.wait_for_exit(), 1);
    const std::string report = session.capture(true).all_text();
    EXPECT_NE(report.find("zebinst: cannot install: zeb2bgl was not found beside zebinst (in " + programs.folder() +
                          ") or on PATH (/nonexistent)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("  bay: not installed, zeb2bgl was not found"), std::string::npos) << report;
    EXPECT_EQ(report.find("Installing ZEB packages"), std::string::npos) << report;
}

// A section whose name is longer than 24 characters reaches the real
// converter whole and excludes what it lists.
TEST(LongSectionNames, ReachTheConverterWholeAndExclude) {
    testing::TempFolder folder;
    pkg::Package package;
    pkg::Airport airport;
    airport.ident = "KSFO ";
    airport.latitude = pkg::metres_from_degrees(37.6189);
    package.airports.push_back(airport);
    package.write(folder.file("bay.zeb"));
    const std::string name = "SanFranciscoBayAreaScenery2024";  // 30 characters
    folder.write_text("remove.lst", "[" + name + "/Bay Area]\naKSFO\n");
    folder.write_text(name + ".BGL", "x");
    TerminalSession session({ZEBINST_PATH}, SessionOptions{folder.path(), {}, 80, 25});
    ASSERT_TRUE(session.wait_for_text("√ Bay Area")) << session.capture().all_text();
    session.send_keys({"NPage"});
    EXPECT_EQ(session.wait_for_exit(), 0) << session.capture(true).all_text();
    const std::string report = session.capture(true).all_text();
    EXPECT_NE(report.find("Excluding APT: KSFO"), std::string::npos) << report;
    EXPECT_NE(report.find("Processed 1 Airports, Excluded 1"), std::string::npos) << report;
}

}  // namespace
}  // namespace zeb::installer
