// The signal handlers, in a child process of their own (they are
// process-wide): before a run is complete a signal removes its temporaries
// and ends it by that signal; after, the run goes on to the end of its
// report, one line says the signal came, and it ends by the signal then.
#include "platform/interruption.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

#include "platform/transaction/file_replacement.hpp"
#include "platform/files.hpp"
#include "tests/support/test_support.hpp"

namespace zeb {
namespace {

using testing::TempFolder;

struct Ending {
    int status;  // the exit status, or -1 when a signal ended it
    int signal;  // the signal that ended it, or 0
    bool core_dumped;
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
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, WIFSIGNALED(status) ? WTERMSIG(status) : 0,
            WIFSIGNALED(status) && WCOREDUMP(status), text_of(logs, "out"), text_of(logs, "err")};
}

TEST(Interruption, BeforeTheRunIsCompleteASignalRemovesItsTemporariesAndEndsIt) {
    TempFolder folder, logs;
    folder.write_text("$zebtemp.tmp", "partial");
    const Ending e = in_child(logs, [&] {
        install_signal_handlers("prog", 1);
        Folder f;
        f.open(folder.path());
        note_temporary(f.fd(), "$zebtemp.tmp");
        std::raise(SIGTERM);
        return 0;
    });
    EXPECT_EQ(e.signal, SIGTERM);
    EXPECT_EQ(e.err, "prog: SIGTERM: stopped; the folder was left as it was\n");
    EXPECT_FALSE(folder.exists("$zebtemp.tmp"));
}

// SIGQUIT ends the run by SIGQUIT too, without the core its default action
// would leave: the clean-up is done and no core is wanted, whatever limit
// the user set.
TEST(Interruption, SigquitEndsTheRunWithoutACore) {
    TempFolder folder, logs;
    const Ending e = in_child(logs, [&] {
        const struct rlimit any_core = {RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &any_core);
        if (::chdir(folder.path().c_str()) != 0) return 99;
        install_signal_handlers("prog", 1);
        std::raise(SIGQUIT);
        return 0;
    });
    EXPECT_EQ(e.signal, SIGQUIT);
    EXPECT_FALSE(e.core_dumped);
    EXPECT_EQ(e.err, "prog: SIGQUIT: stopped; the folder was left as it was\n");
}

// A tool's handlers leave a closed pipe to end it as any filter, and say
// what stays in their own words.
TEST(Interruption, AToolKeepsItsPipeSignalAndItsOwnWords) {
    for (const char* what_stays : {"nothing was written", static_cast<const char*>(nullptr)}) {
        TempFolder logs;
        const Ending piped = in_child(logs, [&] {
            install_tool_signal_handlers("tool", what_stays);
            std::raise(SIGPIPE);
            return 0;
        });
        EXPECT_EQ(piped.signal, SIGPIPE);
        const Ending e = in_child(logs, [&] {
            install_tool_signal_handlers("tool", what_stays);
            std::raise(SIGHUP);
            return 0;
        });
        EXPECT_EQ(e.signal, SIGHUP);
        EXPECT_EQ(e.err, what_stays ? "tool: SIGHUP: stopped; nothing was written\n" : "tool: SIGHUP: stopped\n");
    }
}

// A signal held during the final step comes when the hold ends; it loses
// nothing of the report, whatever the run's status, and ends the run by the
// first signal that came.
TEST(Interruption, AfterTheRunIsCompleteASignalEndsItAfterItsReport) {
    for (const int status : {0, 5}) {
        SCOPED_TRACE(status);
        TempFolder logs;
        const Ending e = in_child(logs, [&] {
            install_signal_handlers("prog", 1);
            std::printf("first line\n");
            {
                SignalsHeld held;
                std::raise(SIGINT);
                mark_run_complete();
            }
            std::raise(SIGHUP);  // a second one is no second line
            std::printf("last line\n");
            std::fflush(stdout);
            end_by_late_signal("it was done");
            return status;
        });
        EXPECT_EQ(e.signal, SIGINT);
        EXPECT_EQ(e.out, "first line\nlast line\n");
        EXPECT_EQ(e.err, "prog: SIGINT came when it was done\n");
    }
}

// A tool's output file in place is a complete run: a signal then does not
// say the folder was left as it was. Without a signal the run ends as it
// would have.
TEST(Interruption, AReplacedFileCompletesTheRun) {
    TempFolder folder, logs;
    folder.write_text("out.txt", "old");
    const Ending e = in_child(logs, [&] {
        install_signal_handlers("tool", 2);
        replace_file(folder.file("out.txt"), "new");
        std::raise(SIGINT);
        end_by_late_signal("out.txt was complete");
        return 0;
    });
    EXPECT_EQ(e.signal, SIGINT);
    EXPECT_EQ(e.err, "tool: SIGINT came when out.txt was complete\n");
    EXPECT_EQ(text_of(folder, "out.txt"), "new");
    const Ending quiet = in_child(logs, [&] {
        install_signal_handlers("tool", 2);
        replace_file(folder.file("out.txt"), "newer");
        end_by_late_signal("out.txt was complete");
        return 4;
    });
    EXPECT_EQ(quiet.status, 4);
    EXPECT_EQ(quiet.err, "");
}

// The last resort, std::terminate: its temporaries go as on a signal, its
// one line tells a bug of the program (an exception no rule throws) from
// memory or another resource that ran out, and the status is the program's.
TEST(Interruption, TerminateTellsABugFromAResourceThatRanOut) {
    struct Case {
        const char* name;
        std::function<void()> end;
        const char* line;
    } const cases[] = {
        {"a logic error", [] { throw std::logic_error("a slip"); },
         "prog: internal error; the folder was left as it was\n"},
        {"memory", [] { throw std::bad_alloc(); },
         "prog: ran out of memory or another resource; the folder was left as it was\n"},
        {"a thread", [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
         "prog: ran out of memory or another resource; the folder was left as it was\n"},
        {"no exception at all", [] { std::terminate(); },
         "prog: ran out of memory or another resource; the folder was left as it was\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder, logs;
        folder.write_text("$zebtemp.tmp", "partial");
        const Ending e = in_child(logs, [&]() -> int {
            install_signal_handlers("prog", 9);
            Folder f;
            f.open(folder.path());
            note_temporary(f.fd(), "$zebtemp.tmp");
            // Out of a function that may not throw: std::terminate.
            [&]() noexcept { c.end(); }();
            return 0;
        });
        EXPECT_EQ(e.status, 9);  // the program's own, as it installed the handlers
        EXPECT_EQ(e.err, c.line);
        EXPECT_FALSE(folder.exists("$zebtemp.tmp"));
    }
}

}  // namespace
}  // namespace zeb
