// Signals as a shell hands them to zeb2bgl: one ignored when the program
// starts (nohup, a background job, trap '' INT) stays ignored, and SIGQUIT
// (Ctrl-\) ends a run as SIGTERM does, cleaning up after itself. The run is
// held at the folder's lock, which another run holds, so that the signal
// comes while it is certainly under way.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/package_fixtures.hpp"
#include "tests/support/test_support.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb {
namespace {

using testing::TempFolder;

constexpr const char* kWaiting = "zeb2bgl: another run is installing in this folder; waiting for it to end\n";

void write_package(const TempFolder& folder, const std::string& name) {
    testing::write_one_airport_package(folder.file(name));
}

// zeb2bgl in the folder on package P, its standard error into the log, with
// the signals given ignored before it starts.
pid_t start(const TempFolder& folder, const std::string& log, std::initializer_list<int> ignored) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::chdir(folder.path().c_str()) != 0) ::_exit(126);
    ::dup2(fd, 2);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    for (int s : ignored) ::signal(s, SIG_IGN);
    ::alarm(60);
    const std::string program = testing::zeb2bgl_path();
    ::execl(program.c_str(), program.c_str(), "P", static_cast<char*>(nullptr));
    ::_exit(127);
}

std::string text_of(const std::string& path) {
    const Bytes b = testing::read_file(path);
    return std::string(b.begin(), b.end());
}

// Waits (generously) until the log says the run waits for the lock.
bool waits_for_lock(const std::string& log) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (::access(log.c_str(), R_OK) == 0 && text_of(log) == kWaiting) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int raw_wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

TEST(Signals, OnesIgnoredAtTheStartStayIgnoredAndTheRunCompletes) {
    TempFolder folder, logs;
    write_package(folder, "P.zeb");
    const int held = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const pid_t pid = start(folder, logs.file("err"), {SIGHUP, SIGINT, SIGQUIT});
    ASSERT_TRUE(waits_for_lock(logs.file("err"))) << text_of(logs.file("err"));
    for (int s : {SIGHUP, SIGINT, SIGQUIT}) ::kill(pid, s);
    // SIGTERM was not ignored: it alone would still end the run.
    ::close(held);
    const int status = raw_wait(pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << text_of(logs.file("err"));
    for (const char* output : {"P-zeb1.bgl", "P-zeb3.bgl", "P-zeb4.bgl"}) EXPECT_TRUE(folder.exists(output)) << output;
}

TEST(Signals, QuitEndsTheRunAsTerminateDoesWithTheFolderAsItWas) {
    for (int signal : {SIGQUIT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempFolder folder, logs;
        write_package(folder, "P.zeb");
        const auto before = folder.snapshot();
        const int held = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        const pid_t pid = start(folder, logs.file("err"), {});
        ASSERT_TRUE(waits_for_lock(logs.file("err")));
        ::kill(pid, signal);
        const int status = raw_wait(pid);
        ::close(held);
        // Ended by the signal after our own handler's clean-up, with no
        // core for SIGQUIT.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_FALSE(WCOREDUMP(status));
        const std::string name = signal == SIGQUIT ? "SIGQUIT" : "SIGTERM";
        EXPECT_EQ(text_of(logs.file("err")),
                  std::string(kWaiting) + "zeb2bgl: " + name + ": stopped; the folder was left as it was\n");
        EXPECT_EQ(folder.snapshot(), before);
    }
}

// Ctrl-C in a shell's loop over packages: the terminal sends SIGINT to the
// loop's whole group, and bash goes on with the next package unless the one
// it waits for was ended by the signal. The run cleans up and ends by it, so
// the loop stops there.
TEST(Signals, CtrlCStopsAShellLoopOverPackages) {
    TempFolder folder, logs;
    write_package(folder, "P.zeb");
    write_package(folder, "Q.zeb");
    const auto before = folder.snapshot();
    const int held = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();  // a group of its own, as a terminal's foreground job
        const int fd = ::open(logs.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::chdir(folder.path().c_str()) != 0) ::_exit(126);
        ::dup2(fd, 2);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::alarm(60);
        const std::string loop = "for p in P Q; do '" + testing::zeb2bgl_path() + "' \"$p\"; done";
        ::execl("/bin/bash", "bash", "-c", loop.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_TRUE(waits_for_lock(logs.file("err"))) << text_of(logs.file("err"));
    ::kill(-pid, SIGINT);
    ::close(held);  // a next run would get the folder at once
    const int status = raw_wait(pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(text_of(logs.file("err")), std::string(kWaiting) + "zeb2bgl: SIGINT: stopped; the folder was left as it was\n");
    EXPECT_EQ(folder.snapshot(), before);  // Q was not converted
}

}  // namespace
}  // namespace zeb
