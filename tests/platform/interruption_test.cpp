// The signal handlers, in a child process of their own (they are
// process-wide): before a run is complete a signal removes its temporaries
// and ends it with 128 + the signal; after, the run ends as it would have,
// with its own status and its report whole, and one line says the signal
// came.
#include "platform/interruption.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "platform/transaction/file_replacement.hpp"
#include "platform/files.hpp"
#include "tests/support/test_support.hpp"

namespace zeb {
namespace {

using testing::TempFolder;

struct Ending {
    int status;
    std::string out, err;
};

std::string text_of(const TempFolder& folder, const std::string& name) {
    if (!folder.exists(name)) return "";
    const Bytes b = folder.read(name);
    return std::string(b.begin(), b.end());
}

// body runs in a child whose standard output and error are files of logs
// (so standard output is fully buffered, as in a pipe); its return value is
// the child's exit status.
Ending in_child(const TempFolder& logs, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(logs.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(logs.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
        const int status = body();
        std::fflush(stdout);
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text_of(logs, "out"),
            text_of(logs, "err")};
}

TEST(Interruption, BeforeTheRunIsCompleteASignalRemovesItsTemporariesAndEndsIt) {
    TempFolder folder, logs;
    folder.write_text("$zebtemp.tmp", "partial");
    const Ending e = in_child(logs, [&] {
        install_signal_handlers("prog");
        Folder f;
        f.open(folder.path());
        note_temporary(f.fd(), "$zebtemp.tmp");
        std::raise(SIGTERM);
        return 0;
    });
    EXPECT_EQ(e.status, 128 + SIGTERM);
    EXPECT_EQ(e.err, "prog: SIGTERM: stopped; the folder was left as it was\n");
    EXPECT_FALSE(folder.exists("$zebtemp.tmp"));
}

// A signal held during the final step comes when the hold ends; it turns
// no status into another and loses nothing of the report.
TEST(Interruption, AfterTheRunIsCompleteASignalKeepsItsStatusAndReport) {
    for (const int status : {0, 5}) {
        SCOPED_TRACE(status);
        TempFolder logs;
        const Ending e = in_child(logs, [&] {
            install_signal_handlers("prog");
            std::printf("first line\n");
            {
                SignalsHeld held;
                std::raise(SIGINT);
                mark_run_complete();
            }
            std::raise(SIGHUP);  // a second one is no second line
            std::printf("last line\n");
            std::fflush(stdout);
            tell_late_signal("it was done");
            return status;
        });
        EXPECT_EQ(e.status, status);
        EXPECT_EQ(e.out, "first line\nlast line\n");
        EXPECT_EQ(e.err, "prog: SIGINT came when it was done\n");
    }
}

// A tool's output file in place is a complete run: a signal then does not
// say the folder was left as it was.
TEST(Interruption, AReplacedFileCompletesTheRun) {
    TempFolder folder, logs;
    folder.write_text("out.txt", "old");
    const Ending e = in_child(logs, [&] {
        install_signal_handlers("tool");
        replace_file(folder.file("out.txt"), "new");
        std::raise(SIGINT);
        tell_late_signal("out.txt was complete");
        return 0;
    });
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.err, "tool: SIGINT came when out.txt was complete\n");
    EXPECT_EQ(text_of(folder, "out.txt"), "new");
}

}  // namespace
}  // namespace zeb
