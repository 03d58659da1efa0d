// zebinst as a user meets it in a real terminal (tmux): suspended and
// continued from an interactive shell, interrupted, sent signals, given a
// stray byte, folders with names that would drive the terminal, and an
// output that cannot be written. Whatever happens, the terminal ends in the
// user's own mode and no converter is left running alone.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <vector>
#include <thread>
#include <unistd.h>

#include "tests/installer/installer_programs.hpp"
#include "tests/installer/terminal_session.hpp"
#include "tests/support/test_support.hpp"

namespace zeb::installer {
namespace {

using checks::CapturedScreen;
using checks::InstallerWithStandIn;
using checks::SessionOptions;
using checks::TerminalSession;

// A stand-in converter that says which package it converts and where it
// runs (its own pid and zebinst's), then takes a while.
std::string slow_stand_in(const testing::TempFolder& record, const std::string& rest) {
    return "#!/bin/sh\n"
           "echo $$ > '" + record.file("converter") + "'\n"
           "echo $PPID > '" + record.file("zebinst") + "'\n"
           "echo \"converting $1\"\n" + rest;
}

int pid_in(const testing::TempFolder& record, const std::string& name) {
    const Bytes b = record.read(name);
    return std::atoi(std::string(b.begin(), b.end()).c_str());
}

bool alive(int pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// How a process of another parent ended: its wait status while it waits,
// a zombie, to be reaped (the last field of /proc/PID/stat), or
// reaped already. Nothing while it runs or is stopped.
struct ProcessEnd {
    bool reaped = false;
    int status = 0;
};
std::optional<ProcessEnd> process_end(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return ProcessEnd{true, 0};
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
    if (f.empty() || f[0] != "Z") return std::nullopt;
    return ProcessEnd{false, std::atoi(f.back().c_str())};
}

class RealHands : public ::testing::Test {
protected:
    RealHands() {
        folder.write_text("A.zeb", "");
        folder.write_text("B.zeb", "");
    }

    // An interactive shell with job control in the folder, zebinst typed
    // into it (with what follows it on the line).
    std::unique_ptr<TerminalSession> shell(const InstallerWithStandIn& programs, const std::string& then = "",
                                           const std::vector<std::string>& shell = {"/bin/sh", "-i"}) {
        SessionOptions options{folder.path(), {"PS1=$ ", "ENV="}};
        auto session = std::make_unique<TerminalSession>(shell, options);
        EXPECT_TRUE(session->wait_for_text("$ "));
        type(*session, programs.zebinst() + then);
        return session;
    }

    static void type(TerminalSession& session, const std::string& line) {
        session.send_literal(line);
        session.send_keys({"Enter"});
    }

    // The shell's terminal modes after zebinst ended, and whether the
    // alternate screen is still on.
    void expect_the_users_terminal(TerminalSession& session) {
        EXPECT_EQ(session.display("#{alternate_on}"), "0");
        // The words are quoted apart, so that only the output, not the typed
        // line, holds them together.
        type(session, "stty -a > '" + record.file("modes") + "'; echo 'modes' 'taken'");
        ASSERT_TRUE(session.wait_for_text("modes taken")) << session.capture().all_text();
        const Bytes b = record.read("modes");
        std::string modes = " " + std::string(b.begin(), b.end()) + " ";
        for (char& c : modes) c = c == '\n' ? ' ' : c;
        for (const char* mode : {" icrnl", " onlcr", " isig", " icanon", " echo "})
            EXPECT_NE(modes.find(mode), std::string::npos) << mode << " is off:\n" << modes;
    }

    testing::TempFolder folder, record;
};

TEST_F(RealHands, CtrlZDuringAConversionStopsBothAndFgResumesBothInTheReportsMode) {
    const InstallerWithStandIn programs(slow_stand_in(record, "sleep 2; echo \"done $1\"\n"));
    auto session = shell(programs);
    ASSERT_TRUE(session->wait_for_text("Install:"));
    session->send_keys({"NPage"});
    ASSERT_TRUE(session->wait_for_text("converting A"));
    session->send_keys({"C-z"});
    ASSERT_TRUE(session->wait_for_text("Stopped")) << session->capture().all_text();
    // The converter stopped with it.
    const int converter = pid_in(record, "converter");
    EXPECT_EQ(session->display("#{alternate_on}"), "0");
    // A fixed wait, for it must show that something does not happen: a
    // converter that ran on would have said "done A" a second before it ends.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(session->capture().all_text().find("done A"), std::string::npos) << "the converter ran on";
    type(*session, "fg");
    ASSERT_TRUE(session->wait_for_text("Summary: 2 of 2 packages installed")) << session->capture().all_text();
    const std::string report = session->capture().all_lines();
    // Neither the screen drawn again nor a staircase: each line at column 0.
    EXPECT_EQ(report.find("Install:"), std::string::npos) << report;
    for (const char* line : {"\ndone A\n", "\nconverting B\n", "\ndone B\n", "\n  A: installed\n"})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    EXPECT_FALSE(alive(converter));
    expect_the_users_terminal(*session);
}

TEST_F(RealHands, CtrlZAtTheListLeavesTheScreenAndFgDrawsItAgain) {
    const InstallerWithStandIn programs(slow_stand_in(record, ""));
    auto session = shell(programs);
    ASSERT_TRUE(session->wait_for_text("Install:"));
    session->send_keys({"C-z"});
    ASSERT_TRUE(session->wait_for_text("Stopped")) << session->capture().all_text();
    EXPECT_EQ(session->display("#{alternate_on}"), "0");
    type(*session, "fg");
    ASSERT_TRUE(session->wait_until([](const CapturedScreen& s) { return s.text(5).find("√ A") != std::string::npos; }))
        << session->capture().all_text();
    session->send_keys({"Space"});
    ASSERT_TRUE(session->wait_until([](const CapturedScreen& s) { return s.text(5, 5, 3) == "  A"; }))
        << session->capture().all_text();
    session->send_keys({"Escape"});
    ASSERT_TRUE(session->wait_until([](const CapturedScreen& s) { return s.all_text().find("Install:") == std::string::npos; }));
    expect_the_users_terminal(*session);
}

// bash's kill %1 of zebinst stopped at the lists sends SIGTERM, then
// SIGCONT to the job, still in the background: zebinst ends at once,
// without touching the terminal that is no longer its (it was stopped again
// by SIGTTOU), and the shell's modes stay as the shell set them.
TEST_F(RealHands, KillOfAStoppedInstallerEndsItInTheBackground) {
    const InstallerWithStandIn programs(slow_stand_in(record, ""));
    auto session = shell(programs, "", {"/bin/bash", "--norc", "--noprofile", "-i"});
    ASSERT_TRUE(session->wait_for_text("Install:"));
    session->send_keys({"C-z"});
    ASSERT_TRUE(session->wait_for_text("Stopped")) << session->capture().all_text();
    // The job's process, zebinst itself, as bash numbers it.
    type(*session, "jobs -p");
    int zebinst = 0;
    ASSERT_TRUE(session->wait_until([&](const CapturedScreen& screen) {
        const std::string all = screen.all_lines();
        const std::size_t at = all.rfind("$ jobs -p\n");
        return at != std::string::npos && (zebinst = std::atoi(all.c_str() + at + 10)) > 0;
    })) << session->capture().all_text();
    type(*session, "kill %1");
    // It ends by SIGTERM, as bash then says. Watched in the process table,
    // not in bash's words alone: an interactive bash under load may leave
    // the ended job unreaped (a zombie) and go on calling it "Stopped".
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::optional<ProcessEnd> end;
    while (!(end = process_end(zebinst)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(end.has_value()) << "zebinst still runs or is stopped\n" << session->capture(true).all_lines();
    if (end->reaped) {
        // bash has it: its notice or its jobs says so.
        type(*session, "jobs");
        EXPECT_TRUE(session->wait_for_lines("Terminated")) << session->capture(true).all_lines();
    } else {
        EXPECT_TRUE(WIFSIGNALED(end->status) && WTERMSIG(end->status) == SIGTERM) << end->status;
    }
    expect_the_users_terminal(*session);
}

// SIGTSTP sent to zebinst alone (kill -TSTP) during a conversion stops the
// converter with it, and SIGCONT to zebinst alone continues both: the run
// goes on to its end, in the background.
TEST_F(RealHands, StopAndContinueSentToTheInstallerReachTheConverter) {
    const InstallerWithStandIn programs(slow_stand_in(record, "sleep 3; echo \"done $1\"\n"));
    auto session = shell(programs);
    ASSERT_TRUE(session->wait_for_text("Install:"));
    session->send_keys({"NPage"});
    ASSERT_TRUE(session->wait_for_text("converting A"));
    const int zebinst = pid_in(record, "zebinst"), converter = pid_in(record, "converter");
    const auto state_of = [](int pid) {
        const std::string path = "/proc/" + std::to_string(pid) + "/stat";
        if (::access(path.c_str(), R_OK) != 0) return '?';  // ended
        const Bytes b = testing::read_file(path);
        const std::string stat(b.begin(), b.end());
        const std::size_t after_name = stat.rfind(')');
        return after_name == std::string::npos || after_name + 2 >= stat.size() ? '?' : stat[after_name + 2];
    };
    const auto becomes = [&](int pid, char state) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (state_of(pid) != state) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return true;
    };
    ::kill(zebinst, SIGTSTP);
    EXPECT_TRUE(becomes(zebinst, 'T'));
    EXPECT_TRUE(becomes(converter, 'T')) << "the converter ran on";
    ASSERT_TRUE(session->wait_for_text("Stopped")) << session->capture().all_text();
    ::kill(zebinst, SIGCONT);
    EXPECT_TRUE(becomes(converter, 'S'));
    EXPECT_TRUE(session->wait_for_text("Summary: 2 of 2 packages installed")) << session->capture().all_text();
}

// Ctrl-\ and Ctrl-C from the keyboard, SIGTERM and SIGHUP from elsewhere:
// the converter gets the signal, zebinst waits for it, starts nothing more,
// says "interrupted" and ends by the signal, so that the shell knows: after
// Ctrl-C it runs nothing more of the line, after the others it names the
// signal (no core for SIGQUIT) and the status is 128 + its number.
TEST_F(RealHands, ASignalDuringAConversionReachesTheConverterAndEndsTheInstallation) {
    const struct {
        const char* key;         // typed, or
        int signal;              // sent to zebinst
        const char* shell_says;  // after zebinst ended, with the rest of the line
    } cases[] = {{"C-\\", 0, "Quit\nafter it 131"},
                 {"C-c", 0, nullptr},  // the line ends there, with status 130
                 {nullptr, SIGTERM, "Terminated\nafter it 143"},
                 {nullptr, SIGHUP, "Hangup\nafter it 129"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key ? c.key : std::to_string(c.signal));
        const InstallerWithStandIn programs(slow_stand_in(record, "exec sleep 30\n"));
        auto session = shell(programs, "; echo 'after' 'it' $?");
        ASSERT_TRUE(session->wait_for_text("Install:"));
        session->send_keys({"NPage"});
        ASSERT_TRUE(session->wait_for_text("converting A"));
        const int converter = pid_in(record, "converter");
        if (c.key) {
            session->send_keys({c.key});
        } else {
            ::kill(pid_in(record, "zebinst"), c.signal);
        }
        ASSERT_TRUE(session->wait_for_text("the installation was interrupted")) << session->capture().all_text();
        const std::string report = session->capture().all_lines();
        EXPECT_NE(report.find("\nSummary: 0 of 2 packages installed\n"
                              "  A: not installed, interrupted\n"
                              "  B: not installed, the installation was interrupted\n"),
                  std::string::npos)
            << report;
        EXPECT_EQ(report.find("converting B"), std::string::npos) << report;
        EXPECT_FALSE(alive(converter));
        if (c.shell_says) {
            ASSERT_TRUE(session->wait_for_lines(std::string("interrupted\n") + c.shell_says + "\n"))
                << session->capture().all_text();
        } else {
            type(*session, "echo 'ended' 'with' $?");
            ASSERT_TRUE(session->wait_for_text("ended with 130")) << session->capture().all_text();
        }
        const std::string after = session->capture().all_text();
        if (!c.shell_says) {
            EXPECT_EQ(after.find("after it"), std::string::npos) << after;
        }
        EXPECT_EQ(after.find("core dumped"), std::string::npos) << after;
        expect_the_users_terminal(*session);
    }
}

// What a terminal sends unasked is no key: a legacy mouse click (whose
// space and "3" switched an entry and installed), SGR and urxvt mouse
// reports, a colour report; nor is Alt+Esc (Esc twice at once), which ended
// the installer. Mouse reporting that another program left on is switched
// off. Keys after them act at once; Esc still ends.
TEST_F(RealHands, TerminalReportsAndAltEscAreNoKeys) {
    for (const int rows : {24, 25}) {
        SCOPED_TRACE(rows);
        const InstallerWithStandIn programs(slow_stand_in(record, ""));
        SessionOptions options{folder.path(), {}};
        options.rows = rows;
        TerminalSession session({"/bin/sh", "-c", "printf '\\033[?1000h'; exec " + programs.zebinst()}, options);
        ASSERT_TRUE(session.wait_for_text("Install:"));
        EXPECT_EQ(session.display("#{mouse_any_flag}"), "0");
        const auto selected = [](bool on) {
            return [on](const CapturedScreen& s) { return s.text(5, 5, 3) == (on ? "√ A" : "  A"); };
        };
        ASSERT_TRUE(session.wait_until(selected(true))) << session.capture().all_text();
        for (const char* report : {"1b 5b 4d 20 33 21", "1b 5b 3c 30 3b 31 3b 33 4d", "1b 5b 33 32 3b 31 3b 33 4d",
                                   "1b 5d 31 31 3b 72 67 62 3a 33 2f 33 2f 33 07", "1b 1b"}) {
            SCOPED_TRACE(report);
            std::vector<std::string> keys = {"-H"};
            for (std::size_t at = 0; at < std::string(report).size(); at += 3) keys.push_back(std::string(report).substr(at, 2));
            session.send_keys(keys);
            session.send_keys({"Space"});
            ASSERT_TRUE(session.wait_until(selected(false))) << session.capture().all_text();
            session.send_keys({"Space"});
            ASSERT_TRUE(session.wait_until(selected(true))) << session.capture().all_text();
        }
        session.send_keys({"Escape"});
        EXPECT_EQ(session.wait_for_exit(), 0);
        EXPECT_FALSE(record.exists("converter")) << "a converter was started";
    }
}

// In the C locale a UTF-8 é is two bytes that begin no key, in a UTF-8
// locale a Latin-1 é one: each is dropped alone, and Space and Esc after it
// act at once.
TEST_F(RealHands, AStrayByteIsDroppedAloneAndEveryKeyAfterItWorks) {
    const struct {
        const char* locale;
        std::vector<std::string> bytes;
    } cases[] = {{"C", {"c3", "a9"}}, {"C", {"e9"}}, {"C.UTF-8", {"e9"}}, {"C.UTF-8", {"c3"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.bytes[0]);
        const InstallerWithStandIn programs;
        TerminalSession session({programs.zebinst()}, {folder.path(), {std::string("LC_ALL=") + c.locale}});
        ASSERT_TRUE(session.wait_for_text("Install:"));
        std::vector<std::string> keys = {"-H"};
        keys.insert(keys.end(), c.bytes.begin(), c.bytes.end());
        session.send_keys(keys);
        session.send_keys({"Space"});
        ASSERT_TRUE(session.wait_until([](const CapturedScreen& s) { return s.text(5, 5, 3) == "  A"; }))
            << session.capture().all_text();
        session.send_keys({"-H", c.bytes[0]});
        session.send_keys({"Escape"});
        EXPECT_EQ(session.wait_for_exit(std::chrono::seconds(20)), 0);
    }
}

// A package named to clear the screen and print a line of its own: the
// name is shown with "?" for each control character, in the converter's
// report and in the summary, and the report stays on the screen.
TEST_F(RealHands, FileNamesAreShownNeverObeyed) {
    testing::TempFolder hostile;
    hostile.write_text("Z\x1b[2J\x1b[HNOTE: all fine.zeb", "");
    const InstallerWithStandIn programs(slow_stand_in(record, "echo \"Installing $1\" >&2\n"));
    TerminalSession session({programs.zebinst()}, {hostile.path(), {}});
    ASSERT_TRUE(session.wait_for_text("Install:"));
    session.send_keys({"NPage"});
    ASSERT_EQ(session.wait_for_exit(), 0);
    const std::string report = session.capture(true).all_text();
    EXPECT_EQ(report.rfind("Installing ZEB packages\n"
                           "converting Z?[2J?[HNOTE: all fine\n"
                           "Installing Z?[2J?[HNOTE: all fine\n",
                           0),
              0u)
        << report;
    EXPECT_NE(report.find("\n  Z?[2J?[HNOTE: all fine: installed\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("\nNOTE"), std::string::npos) << report;
}

// --help, --version and --list into a full disk: status 2 and one line.
TEST_F(RealHands, AnUnwritableOutputEndsWithTwoAndOneLine) {
    const InstallerWithStandIn programs;
    for (const char* option : {"--help", "--version", "--list"}) {
        SCOPED_TRACE(option);
        TerminalSession session({"/bin/sh", "-c", "exec \"$0\" \"$1\" > /dev/full", programs.zebinst(), option},
                                {folder.path(), {}});
        EXPECT_EQ(session.wait_for_exit(), 2);
        const std::string shown = session.capture(true).all_text();
        EXPECT_EQ(shown.find("zebinst: cannot write to standard output: No space left on device\n"), 0u) << shown;
    }
}

TEST_F(RealHands, NoInputOnATerminalIsSaidWithStatusOne) {
    const InstallerWithStandIn programs;
    TerminalSession session({"/bin/sh", "-c", "exec \"$0\" < /dev/null", programs.zebinst()}, {folder.path(), {}});
    EXPECT_EQ(session.wait_for_exit(), 1);
    const std::string shown = session.capture(true).all_text();
    EXPECT_EQ(shown.find("zebinst: standard input is not a terminal"), 0u) << shown;
}

// However narrow or low the terminal, the request to enlarge it is whole
// and names 80 x 24.
TEST_F(RealHands, TheTooSmallLineFitsAnyWidth) {
    const InstallerWithStandIn programs;
    const struct {
        int columns, rows;
        std::string text;
    } cases[] = {{20, 5, "Please enlarge the terminal to 80 x 24."}, {40, 1, "Please enlarge the terminal to 80 x 24."},
                 {12, 2, "Enlarge to 80 x 24"}, {9, 1, "80x24"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        TerminalSession session({programs.zebinst()}, {folder.path(), {}, c.columns, c.rows});
        ASSERT_TRUE(session.wait_until([&](const CapturedScreen& s) {
            std::string joined;
            for (int row = 0; row < c.rows; ++row) {
                std::string text = s.text(row, 0, c.columns);
                while (!text.empty() && text.back() == ' ') text.pop_back();
                if (!text.empty()) joined += (joined.empty() ? "" : " ") + text;
            }
            return joined == c.text;
        })) << session.capture().all_text();
        session.send_keys({"Escape"});
        EXPECT_EQ(session.wait_for_exit(), 0);
    }
}

}  // namespace
}  // namespace zeb::installer
