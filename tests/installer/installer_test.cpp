#include "installer/installer.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>

#include "platform/dos/bios_keys.hpp"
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
    Tables tables;
    int video_mode = 0;
};

InstallerResult run_installer(const testing::TempFolder& folder, std::vector<std::uint16_t> keys) {
    InstallerResult run;
    ScriptedTerminal terminal(std::move(keys), run.events);
    std::ostringstream out;
    Installer installer(terminal, folder.path(), [&](const Argv& argv) {
        std::string event = "run";
        for (const std::string& arg : argv) event += " " + arg;
        run.events.push_back(event);
    }, out);
    run.status = installer.run();
    run.frames = terminal.frames;
    run.output = out.str();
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
    EXPECT_EQ(run.output, "Installing ZEB packages\n");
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
    EXPECT_EQ(run.output, "Installing ZEB packages\n");
    ASSERT_EQ(run.frames.size(), 4u);
    EXPECT_TRUE(shows(run.frames[3], 5, 5, U"      ", 0x1F));
    EXPECT_TRUE(shows(run.frames[3], 5, 15, U"      ", 0x1F));
}

}  // namespace
}  // namespace zeb::installer
