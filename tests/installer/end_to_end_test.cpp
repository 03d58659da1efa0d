// zebinst in a real terminal (tmux), in a scenery folder, running the real
// converter that lies beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/bytes.hpp"
#include "tests/installer/terminal_session.hpp"
#include "tests/support/test_support.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::installer {
namespace {

using checks::CapturedScreen;
using checks::SessionOptions;
using checks::TerminalSession;

// Terminal colour numbers.
constexpr int kRed = 1, kBlue = 4, kCyan = 6, kWhite = 7;

struct AirportAt {
    const char* ident;
    double latitude;
};

constexpr AirportAt kSanFrancisco{"KSFO ", 37.6189};
constexpr AirportAt kOakland{"KOAK ", 37.7213};
constexpr AirportAt kTahoe{"KTVL ", 38.8939};

void write_package(const zeb::testing::TempFolder& folder, const std::string& name,
                   std::initializer_list<AirportAt> airports) {
    pkg::Package package;
    for (const AirportAt& airport : airports) {
        pkg::Airport record;
        record.ident = airport.ident;
        record.latitude = pkg::metres_from_degrees(airport.latitude);
        package.airports.push_back(record);
    }
    package.write(folder.file(name));
}

// Whether the BGL file holds the opening of this airport's record: 0x05 and
// its metre latitude.
bool holds_airport(const Bytes& bgl, const AirportAt& airport) {
    Bytes opening = {0x05};
    append_i32le(opening, pkg::metres_from_degrees(airport.latitude));
    return std::search(bgl.begin(), bgl.end(), opening.begin(), opening.end()) != bgl.end();
}

std::vector<std::string> zebinst() { return {ZEBINST_PATH}; }

bool shows_at(const CapturedScreen& screen, int column, int row, const std::string& text) {
    return screen.text(row, column, static_cast<int>(text.size())).rfind(text, 0) == 0;
}

class SceneryFolder : public ::testing::Test {
protected:
    SceneryFolder() {
        write_package(folder, "bay.zeb", {kSanFrancisco, kOakland});
        write_package(folder, "lake.zeb", {kTahoe, kSanFrancisco});
        write_package(folder, "skip.zeb", {kOakland});
        folder.write_text("remove.lst",
                          "; airports that other scenery already has\r\n"
                          "[EUR/Europe Scenery]\r\n"
                          "aKSFO\r\n"
                          "[USA/United States]\r\n"
                          "aKOAK\r\n");
        folder.write_text("EUR.BGL", "x");  // preselects EUR
        // A converter planted in the scenery folder must never be run.
        folder.write_text("zeb2bgl", "#!/bin/sh\ntouch planted-converter-ran\n");
        ::chmod(folder.file("zeb2bgl").c_str(), 0755);
    }

    SessionOptions options() const { return SessionOptions{folder.path(), {}, 80, 25}; }

    zeb::testing::TempFolder folder;
};

TEST_F(SceneryFolder, ShowsTheScreenInThePcColours) {
    TerminalSession session(zebinst(), options());
    ASSERT_TRUE(session.wait_for_text("Exclude Airports already in:")) << session.capture().all_text();
    const CapturedScreen screen = session.capture();

    EXPECT_EQ(screen.text(0), "               ╔═════════════════════════════════════════════════╗              ");
    EXPECT_EQ(screen.text(1), "╔══════════════╣            ZEB Installer v1.14 (FS5)            ╠═════════════╗");
    EXPECT_TRUE(shows_at(screen, 5, 4, "Install:"));
    EXPECT_TRUE(shows_at(screen, 5, 5, "√ bay "));
    EXPECT_TRUE(shows_at(screen, 5, 6, "√ lake "));
    EXPECT_TRUE(shows_at(screen, 5, 7, "√ skip "));
    EXPECT_TRUE(shows_at(screen, 5, 14, "Exclude Airports already in:"));
    EXPECT_TRUE(shows_at(screen, 5, 15, "√ Europe Scenery "));
    EXPECT_TRUE(shows_at(screen, 5, 16, "  United States "));
    EXPECT_EQ(screen.text(23), "╚═════════╣    <Esc> to Quit, <Space> to toggle, <PgDn> to Install    ╠════════╝");
    EXPECT_EQ(screen.rows.size(), 25u);

    // Frame: bright white on blue, bright as bold on this eight-colour terminal.
    const auto& frame = screen.cell(0, 1);
    EXPECT_EQ(frame.foreground, kWhite);
    EXPECT_EQ(frame.background, kBlue);
    EXPECT_TRUE(frame.bold);
    // Entries: cyan on blue; the one at the cursor red on cyan.
    EXPECT_EQ(screen.cell(5, 6).foreground, kCyan);
    EXPECT_EQ(screen.cell(5, 6).background, kBlue);
    EXPECT_FALSE(screen.cell(5, 6).bold);
    EXPECT_EQ(screen.cell(7, 5).foreground, kRed);
    EXPECT_EQ(screen.cell(7, 5).background, kCyan);
    session.send_keys({"Escape"});
    EXPECT_EQ(session.wait_for_exit(), 0);
}

TEST_F(SceneryFolder, WithoutColoursShowsTheHighlightReversed) {
    SessionOptions mono = options();
    mono.environment = {"NO_COLOR=1"};
    TerminalSession session(zebinst(), mono);
    ASSERT_TRUE(session.wait_for_text("√ bay")) << session.capture().all_text();
    const CapturedScreen screen = session.capture();
    EXPECT_TRUE(screen.cell(7, 5).reverse);
    EXPECT_FALSE(screen.cell(7, 6).reverse);
    EXPECT_TRUE(screen.cell(0, 1).bold);
    EXPECT_EQ(screen.cell(0, 1).background, -1);
    EXPECT_EQ(screen.cell(7, 5).foreground, -1);
    session.send_keys({"Escape"});
    EXPECT_EQ(session.wait_for_exit(), 0);
}

TEST_F(SceneryFolder, WithoutAUnicodeLocaleDrawsInAscii) {
    SessionOptions plain = options();
    plain.environment = {"LC_ALL=C", "LANG=C"};
    TerminalSession session(zebinst(), plain);
    ASSERT_TRUE(session.wait_for_text("* bay")) << session.capture().all_text();
    const CapturedScreen screen = session.capture();
    EXPECT_TRUE(shows_at(screen, 0, 1, "+==============+            ZEB Installer")) << screen.all_text();
    EXPECT_TRUE(shows_at(screen, 5, 15, "* Europe Scenery"));
    session.send_keys({"Escape"});
    EXPECT_EQ(session.wait_for_exit(), 0);
}

TEST_F(SceneryFolder, KeysMoveAndToggleAndPgDnConvertsExactlyTheSelection) {
    TerminalSession session(zebinst(), options());
    ASSERT_TRUE(session.wait_for_text("Exclude Airports already in:")) << session.capture().all_text();

    // Down twice to skip, Space switches it off.
    session.send_keys({"Down", "Down", "Space"});
    ASSERT_TRUE(session.wait_until([](const CapturedScreen& s) {
        return shows_at(s, 5, 7, "  skip") && s.cell(7, 7).background == kCyan;
    })) << session.capture().all_text();
    EXPECT_EQ(session.capture().cell(7, 5).background, kBlue);

    // Tab to the first section, Down to USA, Space twice: on, then off again.
    session.send_keys({"Tab", "Down", "Space"});
    ASSERT_TRUE(session.wait_until([](const CapturedScreen& s) { return shows_at(s, 5, 16, "√ United States"); }))
        << session.capture().all_text();
    session.send_keys({"Space"});
    ASSERT_TRUE(session.wait_until([](const CapturedScreen& s) {
        return shows_at(s, 5, 16, "  United States") && s.cell(7, 16).background == kCyan;
    })) << session.capture().all_text();
    // Up to Europe and back with the keypad digits: the highlight follows.
    session.send_keys({"8"});
    ASSERT_TRUE(session.wait_until([](const CapturedScreen& s) { return s.cell(7, 15).background == kCyan; }));
    session.send_keys({"2"});
    ASSERT_TRUE(session.wait_until([](const CapturedScreen& s) { return s.cell(7, 16).background == kCyan; }));

    session.send_keys({"NPage"});
    ASSERT_EQ(session.wait_for_exit(), 0) << session.capture().all_text();

    // bay and lake converted with EUR only: KSFO left out, KOAK and KTVL kept.
    ASSERT_TRUE(folder.exists("bay-zeb1.bgl"));
    ASSERT_TRUE(folder.exists("lake-zeb1.bgl"));
    EXPECT_TRUE(folder.exists("bay-zeb3.bgl"));
    EXPECT_TRUE(folder.exists("bay-zeb4.bgl"));
    EXPECT_FALSE(folder.exists("skip-zeb1.bgl"));
    const Bytes bay = folder.read("bay-zeb1.bgl");
    const Bytes lake = folder.read("lake-zeb1.bgl");
    EXPECT_FALSE(holds_airport(bay, kSanFrancisco));
    EXPECT_TRUE(holds_airport(bay, kOakland));
    EXPECT_FALSE(holds_airport(lake, kSanFrancisco));
    EXPECT_TRUE(holds_airport(lake, kTahoe));
    EXPECT_FALSE(folder.exists("planted-converter-ran"));

    // The installer gave the terminal back: its line and the converter's
    // report stay on the normal screen after it ended.
    const std::string report = session.capture(true).all_text();
    EXPECT_NE(report.find("Installing ZEB packages"), std::string::npos) << report;
    EXPECT_NE(report.find("KSFO"), std::string::npos) << report;
    EXPECT_EQ(report.find("Exclude Airports already in:"), std::string::npos) << report;
}

TEST_F(SceneryFolder, EscEndsWithStatusZeroAndConvertsNothing) {
    TerminalSession session(zebinst(), options());
    ASSERT_TRUE(session.wait_for_text("√ bay")) << session.capture().all_text();
    // Esc alone is told from the start of a key's sequence within a few
    // milliseconds, not the terminal library's default second: the rest of
    // PgDn's sequence soon after it makes no PgDn.
    session.send_escape_then("[6~");
    EXPECT_EQ(session.wait_for_exit(), 0);
    EXPECT_FALSE(folder.exists("bay-zeb1.bgl"));
    EXPECT_EQ(session.capture().all_text().find("Install:"), std::string::npos);
}

TEST_F(SceneryFolder, ASmallTerminalAsksToBeEnlargedAndRedrawsWhenResized) {
    SessionOptions small = options();
    small.columns = 60;
    small.rows = 20;
    TerminalSession session(zebinst(), small);
    ASSERT_TRUE(session.wait_for_text("Please enlarge the terminal to 80 x 24.")) << session.capture().all_text();
    session.resize(100, 30);
    ASSERT_TRUE(session.wait_for_text("√ bay")) << session.capture().all_text();
    const CapturedScreen screen = session.capture();
    EXPECT_TRUE(shows_at(screen, 0, 1, "╔══════════════╣"));  // at the top left
    EXPECT_TRUE(shows_at(screen, 5, 5, "√ bay"));
    session.send_keys({"Escape"});
    EXPECT_EQ(session.wait_for_exit(), 0);
}

}  // namespace
}  // namespace zeb::installer
