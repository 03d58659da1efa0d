// Delete on the screen, in a real terminal (tmux) of 80 x 24 and 80 x 25:
// the question on the notice row, its answers, and the keypad's Delete.
#include <gtest/gtest.h>

#include "tests/installer/terminal_session.hpp"
#include "tests/support/test_support.hpp"

namespace zeb::installer {
namespace {

using checks::SessionOptions;
using checks::TerminalSession;

class DeleteKey : public ::testing::TestWithParam<int> {
protected:
    DeleteKey() {
        for (const char* name : {"bay.zeb", "lake.zeb", "bay-zeb1.bgl", "BAY-ZEB3.BGL", "bay-zeb4.bgl", "lake-zeb1.bgl",
                                 "remove.lst"})
            folder.write_text(name, "x");
    }
    testing::TempFolder folder;
};

bool notice_reads(TerminalSession& session, const std::string& text) {
    return session.wait_until([&](const checks::CapturedScreen& screen) {
        return screen.text(2).find(" " + text + " ") != std::string::npos;
    });
}

TEST_P(DeleteKey, AsksOnTheNoticeRowAndRemovesOnY) {
    TerminalSession session({ZEBINST_PATH}, SessionOptions{folder.path(), {}, 80, GetParam()});
    ASSERT_TRUE(session.wait_for_text("√ bay")) << session.capture().all_text();
    session.send_keys({"DC"});
    ASSERT_TRUE(notice_reads(session, "Remove bay's BGL files? (y/n)")) << session.capture().all_text();
    session.send_keys({"n"});
    ASSERT_TRUE(notice_reads(session, "Select packages and Install")) << session.capture().all_text();
    EXPECT_TRUE(folder.exists("bay-zeb1.bgl"));

    session.send_keys({"DC"});
    ASSERT_TRUE(notice_reads(session, "Remove bay's BGL files? (y/n)")) << session.capture().all_text();
    session.send_keys({"y"});
    ASSERT_TRUE(notice_reads(session, "bay removed")) << session.capture().all_text();
    for (const char* gone : {"bay-zeb1.bgl", "BAY-ZEB3.BGL", "bay-zeb4.bgl"}) EXPECT_FALSE(folder.exists(gone)) << gone;

    // The keypad's Delete, as the terminal sends it with the keypad in
    // application mode.
    session.send_keys({"Down", "KP."});
    ASSERT_TRUE(notice_reads(session, "Remove lake's BGL files? (y/n)")) << session.capture().all_text();
    session.send_keys({"Y"});
    ASSERT_TRUE(notice_reads(session, "lake removed")) << session.capture().all_text();
    EXPECT_FALSE(folder.exists("lake-zeb1.bgl"));
    const checks::CapturedScreen screen = session.capture();
    EXPECT_EQ(screen.rows.size(), static_cast<std::size_t>(GetParam()));
    EXPECT_NE(screen.text(6).find("√ lake"), std::string::npos) << screen.all_text();

    session.send_keys({"Escape"});
    EXPECT_EQ(session.wait_for_exit(), 0);
    EXPECT_TRUE(folder.exists("bay.zeb"));
    EXPECT_TRUE(folder.exists("lake.zeb"));
}

INSTANTIATE_TEST_SUITE_P(Terminal, DeleteKey, ::testing::Values(24, 25),
                         [](const ::testing::TestParamInfo<int>& rows) { return "rows" + std::to_string(rows.param); });

}  // namespace
}  // namespace zeb::installer
