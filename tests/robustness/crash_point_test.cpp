// A run killed at each call of its own that changes the file system, in
// turn (an LD_PRELOAD shim counts them and sends SIGKILL at the chosen one),
// over an earlier installation; then another start in the folder: a run of
// a damaged package there, which is refused, or the installer. After every
// kill the folder holds the old installation or the new one, whole, and
// nothing beside it: no second name, temporary or journal. The same where
// the file system has no hard links (the shim makes linkat fail).
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/robustness/converter_runs.hpp"
#include "tests/robustness/feature_packages.hpp"

namespace zeb::robustness {
namespace {

using testing::TempFolder;
using Snapshot = std::map<std::string, Bytes>;

constexpr int kKilled = 128 + SIGKILL;

struct Environment {
    long crash_at = 0;  // 0: no crash
    bool no_links = false;
    std::string count_file;
    bool no_tmpfile = false;
    std::string fail;  // calls that fail with EIO: "5,9"
    std::string log;   // a file that gets a line for each call
};

Environment killed_at(long at, bool no_links, bool no_tmpfile = false) {
    Environment env;
    env.crash_at = at;
    env.no_links = no_links;
    env.no_tmpfile = no_tmpfile;
    return env;
}

Environment counted_into(const std::string& file, bool no_links, bool no_tmpfile = false) {
    Environment env = killed_at(0, no_links, no_tmpfile);
    env.count_file = file;
    return env;
}

// The program with its arguments in the folder under the shim; standard
// output and error together.
testing::RunResult run_under_shim(const std::vector<std::string>& argv, const std::string& folder,
                                  const Environment& env) {
    char log_name[] = "/tmp/zeb-crash-log-XXXXXX";
    const int log = ::mkstemp(log_name);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
        const int none = ::open("/dev/null", O_RDONLY);
        ::dup2(none, 0);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::setenv("LD_PRELOAD", ZEB_CRASH_SHIM, 1);
        // A sanitized build's runtime need not come first.
        const char* asan = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
        if (env.crash_at > 0) ::setenv("ZEB_CRASH_AT", std::to_string(env.crash_at).c_str(), 1);
        if (env.no_links) ::setenv("ZEB_CRASH_NO_LINKS", "1", 1);
        if (env.no_tmpfile) ::setenv("ZEB_CRASH_NO_TMPFILE", "1", 1);
        if (!env.fail.empty()) ::setenv("ZEB_CRASH_FAIL", env.fail.c_str(), 1);
        if (!env.log.empty()) ::setenv("ZEB_CRASH_LOG", env.log.c_str(), 1);
        if (!env.count_file.empty()) ::setenv("ZEB_CRASH_COUNT", env.count_file.c_str(), 1);
        ::alarm(60);
        std::vector<std::string> args = argv;
        std::vector<char*> a;
        for (auto& s : args) a.push_back(s.data());
        a.push_back(nullptr);
        ::execv(a[0], a.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    testing::RunResult r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const Bytes out = testing::read_file(log_name);
    r.output.assign(out.begin(), out.end());
    ::close(log);
    ::unlink(log_name);
    return r;
}

void write_snapshot(const TempFolder& folder, const Snapshot& snapshot) {
    for (const auto& [name, bytes] : snapshot) folder.write(name, bytes);
}

std::string names_of(const Snapshot& s) {
    std::string out;
    for (const auto& [name, bytes] : s) out += name + " (" + std::to_string(bytes.size()) + ") ";
    return out;
}

struct Installations {
    Snapshot before;  // the old installation, the new package and an old -zeb2 beside it
    Snapshot after;   // the new installation
};

// The old installation, of a package one airport short, and the new one.
const Installations& installations() {
    static const Installations i = [] {
        const FeaturePackage feature = feature_packages().back();
        FeaturePackage older = feature;
        older.package.airports.push_back(pkg::Airport{{"OLD", 1000, 0, 0, 0, {}}, {}});
        TempFolder folder;
        folder.write_text("remove.lst", feature.exclusion_list);
        older.package.write(folder.file("T.zeb"));
        std::vector<std::string> args = {"T"};
        args.insert(args.end(), feature.sections.begin(), feature.sections.end());
        EXPECT_EQ(convert(folder.path(), args).status, 0);
        feature.package.write(folder.file("T.zeb"));
        folder.write_text("T-zeb2.bgl", "old");
        Installations result;
        result.before = folder.snapshot();
        EXPECT_EQ(convert(folder.path(), args).status, 0);
        result.after = folder.snapshot();
        return result;
    }();
    return i;
}

std::vector<std::string> run_arguments() {
    std::vector<std::string> args = {testing::zeb2bgl_path(), "T"};
    const FeaturePackage feature = feature_packages().back();
    args.insert(args.end(), feature.sections.begin(), feature.sections.end());
    return args;
}

struct NextStart {
    const char* name;
    std::vector<std::string> argv;
    int status;
    std::vector<std::string> left_beside;  // files the start itself makes or finds
};

std::vector<NextStart> next_starts() {
    return {
        {"a damaged package's run", {testing::zeb2bgl_path(), "D"}, 4, {"D.zeb"}},
        {"the installer's listing", {ZEB_ZEBINST, "--list"}, 0, {}},
    };
}

class CrashPoint : public ::testing::TestWithParam<bool> {};

TEST_P(CrashPoint, EveryCallLeavesTheOldOrTheNewInstallationForTheNextStart) {
    const bool no_links = GetParam();
    const Installations& inst = installations();
    ASSERT_NE(inst.before, inst.after);
    const std::vector<NextStart> starts = next_starts();

    // How many calls a whole run makes.
    TempFolder counting;
    write_snapshot(counting, inst.before);
    Environment env = counted_into(counting.file("calls"), no_links);
    const testing::RunResult whole = run_under_shim(run_arguments(), counting.path(), env);
    ASSERT_EQ(whole.status, 0) << whole.output;
    const Bytes count_text = counting.read("calls");
    const long calls = std::atol(std::string(count_text.begin(), count_text.end()).c_str());
    ASSERT_GT(calls, 10);
    Snapshot done = counting.snapshot();
    done.erase("calls");
    ASSERT_EQ(done, inst.after);

    int old_left = 0, new_left = 0, finished = 0, undone = 0;
    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("killed at call " + std::to_string(at) + " of " + std::to_string(calls));
        TempFolder folder;
        write_snapshot(folder, inst.before);
        const testing::RunResult killed = run_under_shim(run_arguments(), folder.path(), killed_at(at, no_links));
        ASSERT_EQ(killed.status, kKilled) << killed.output;

        const NextStart& next = starts[static_cast<std::size_t>(at) % starts.size()];
        SCOPED_TRACE(std::string("then ") + next.name);
        if (next.argv[1] == "D") folder.write_text("D.zeb", "damaged");
        const testing::RunResult r = run_under_shim(next.argv, folder.path(), Environment{});
        EXPECT_EQ(r.status, next.status) << r.output;
        Snapshot now = folder.snapshot();
        for (const std::string& name : next.left_beside) now.erase(name);
        const bool is_old = now == inst.before, is_new = now == inst.after;
        EXPECT_TRUE(is_old || is_new) << "left " << names_of(now) << "\n" << r.output;
        old_left += is_old;
        new_left += is_new;
        finished += r.output.find("finished the final step of a run stopped in the current folder") != std::string::npos;
        undone += r.output.find("undid the final step") != std::string::npos;
        if (is_new) {
            // The new installation came from the killed run or its completion.
            EXPECT_TRUE(finished > 0 || killed.output.find("Installation complete") != std::string::npos ||
                        r.output.find("finished") != std::string::npos)
                << r.output;
        }
    }
    // The kills fell before the step, inside it and after it.
    EXPECT_GT(old_left, 0);
    EXPECT_GT(new_left, 0);
    EXPECT_GT(finished, 0);
    EXPECT_EQ(undone, 0);  // nothing stands in a roll forward's way here
}

INSTANTIATE_TEST_SUITE_P(Links, CrashPoint, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "without_hard_links" : "with_hard_links";
                         });

// The installer's removal of a package killed at each of its calls in
// turn, then a damaged package's run: its BGL files are all there or all
// gone, and nothing is left beside them. With hard links and without.
TEST_P(CrashPoint, EveryCallOfARemovalLeavesAllOrNoneOfThePackagesFiles) {
    const bool no_links = GetParam();
    const Snapshot& installed = installations().after;
    Snapshot removed = installed;
    for (const char* name : {"T-zeb1.bgl", "T-zeb3.bgl", "T-zeb4.bgl"}) removed.erase(name);
    const std::vector<std::string> argv = {ZEB_ZEBINST, "--remove", "T"};

    TempFolder counting;
    write_snapshot(counting, installed);
    Environment env = counted_into(counting.file("calls"), no_links);
    const testing::RunResult whole = run_under_shim(argv, counting.path(), env);
    ASSERT_EQ(whole.status, 0) << whole.output;
    const Bytes count_text = counting.read("calls");
    const long calls = std::atol(std::string(count_text.begin(), count_text.end()).c_str());
    Snapshot done = counting.snapshot();
    done.erase("calls");
    ASSERT_EQ(done, removed) << names_of(done);

    int all_there = 0, all_gone = 0;
    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("killed at call " + std::to_string(at) + " of " + std::to_string(calls));
        TempFolder folder;
        write_snapshot(folder, installed);
        ASSERT_EQ(run_under_shim(argv, folder.path(), killed_at(at, no_links)).status, kKilled);
        folder.write_text("D.zeb", "damaged");
        const testing::RunResult r = run_under_shim({testing::zeb2bgl_path(), "D"}, folder.path(), {});
        EXPECT_EQ(r.status, 4) << r.output;
        Snapshot now = folder.snapshot();
        now.erase("D.zeb");
        EXPECT_TRUE(now == installed || now == removed) << "left " << names_of(now) << "\n" << r.output;
        all_there += now == installed;
        all_gone += now == removed;
    }
    EXPECT_GT(all_there, 0);
    EXPECT_GT(all_gone, 0);
}

// The installer's start waits for the folder's lock while another run
// holds it, and says so once, before it completes a stopped step.
TEST(InstallerStart, WaitsForTheFolderAndSaysSo) {
    TempFolder folder, logs;
    write_snapshot(folder, installations().before);
    const int held = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const int log = ::open(logs.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(log, 2);
        const int none = ::open("/dev/null", O_RDWR);
        ::dup2(none, 0);
        ::dup2(none, 1);
        if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
        ::alarm(30);
        ::execl(ZEB_ZEBINST, ZEB_ZEBINST, "--list", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(log);
    const std::string waiting = "zebinst: another run is installing in this folder; waiting for it to end\n";
    std::string said;
    for (int i = 0; i < 1000 && said != waiting; ++i) {
        const Bytes b = logs.read("err");
        said.assign(b.begin(), b.end());
        if (said != waiting) ::usleep(10000);
    }
    EXPECT_EQ(said, waiting);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "zebinst did not wait";
    ::close(held);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The number of the first call after `after` that the log shows as the
// function on that name; 0 when there is none.
long call_number(const std::string& log, const std::string& what, const std::string& name, long after = 0) {
    std::size_t start = 0;
    while (start < log.size()) {
        const std::size_t end = log.find('\n', start);
        const std::string line = log.substr(start, end - start);
        start = end == std::string::npos ? log.size() : end + 1;
        const long n = std::atol(line.c_str());
        if (n > after && line.ends_with(" " + what + " " + name)) return n;
    }
    return 0;
}

std::string last_line(const std::string& output) {
    const std::size_t from = output.rfind('\n', output.size() - 2);
    return output.substr(from == std::string::npos ? 0 : from + 1);
}

// A start killed while it finishes a stopped step, at each of its calls in
// turn, leaves work the next start completes: old or new, nothing beside.
TEST_P(CrashPoint, AStartKilledWhileItFinishesAStepLeavesItToTheNext) {
    const bool no_links = GetParam();
    const Installations& inst = installations();
    TempFolder traced;
    write_snapshot(traced, inst.before);
    Environment trace = killed_at(0, no_links);
    trace.log = traced.file("calls.log");
    ASSERT_EQ(run_under_shim(run_arguments(), traced.path(), trace).status, 0);
    const Bytes log = traced.read("calls.log");
    // Killed just after its first rename: one output new, the others old.
    const long stop_at = call_number(std::string(log.begin(), log.end()), "renameat", "T-zeb1.bgl") + 1;
    ASSERT_GT(stop_at, 1);

    const auto stopped_folder = [&](const TempFolder& folder) {
        write_snapshot(folder, inst.before);
        folder.write_text("D.zeb", "damaged");
        ASSERT_EQ(run_under_shim(run_arguments(), folder.path(), killed_at(stop_at, no_links)).status, kKilled);
    };
    const std::vector<std::string> damaged = {testing::zeb2bgl_path(), "D"};
    TempFolder counting;
    stopped_folder(counting);
    Environment count = counted_into(counting.file("calls"), no_links);
    count.log = counting.file("calls.log");
    const testing::RunResult recovering = run_under_shim(damaged, counting.path(), count);
    ASSERT_EQ(recovering.status, 4) << recovering.output;
    const Bytes count_text = counting.read("calls");
    const long calls = std::atol(std::string(count_text.begin(), count_text.end()).c_str());
    // The recovery ends with the journal's removal. The calls after it are
    // the refused run's own temporary, made only when the real run begins
    // before its check has refused the package: a start may end by itself
    // before one of them.
    const Bytes count_log = counting.read("calls.log");
    const long recovery_calls = call_number(std::string(count_log.begin(), count_log.end()), "unlinkat", "$zebstep.jnl");
    ASSERT_GT(recovery_calls, 3);

    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("the start killed at call " + std::to_string(at) + " of " + std::to_string(calls));
        TempFolder folder;
        stopped_folder(folder);
        const int killed = run_under_shim(damaged, folder.path(), killed_at(at, no_links)).status;
        if (at <= recovery_calls)
            ASSERT_EQ(killed, kKilled);
        else
            ASSERT_TRUE(killed == kKilled || killed == 4) << killed;
        const testing::RunResult r = run_under_shim(damaged, folder.path(), Environment{});
        EXPECT_EQ(r.status, 4) << r.output;
        Snapshot now = folder.snapshot();
        now.erase("D.zeb");
        EXPECT_TRUE(now == inst.after) << "left " << names_of(now) << "\n" << r.output;
    }
}

// Faults in the final step, each made by failing one call with EIO: a
// rename that fails is put back (status 3, the folder as it was); one whose
// putting back fails too is status 6, and the next start undoes what is
// left; a -zeb2 whose deletion fails stays, and the run says so.
TEST(FinalStepFaults, EndWithTheirStatusAndLeaveNothingLost) {
    const Installations& inst = installations();
    TempFolder folder;
    write_snapshot(folder, inst.before);
    const std::string log = folder.file("calls.log");
    Environment traced;
    traced.log = log;
    ASSERT_EQ(run_under_shim(run_arguments(), folder.path(), traced).status, 0);
    const Bytes whole_log = folder.read("calls.log");
    const long second_rename = call_number(std::string(whole_log.begin(), whole_log.end()), "renameat", "T-zeb3.bgl");
    const long zeb2_deletion = call_number(std::string(whole_log.begin(), whole_log.end()), "unlinkat", "T-zeb2.bgl");
    ASSERT_GT(second_rename, 0);
    ASSERT_GT(zeb2_deletion, second_rename);

    {  // the rename fails, and is put back
        SCOPED_TRACE("the second rename fails");
        TempFolder f;
        write_snapshot(f, inst.before);
        Environment env;
        env.fail = std::to_string(second_rename);
        env.log = f.file("calls.log");
        const testing::RunResult r = run_under_shim(run_arguments(), f.path(), env);
        EXPECT_EQ(r.status, 3) << r.output;
        EXPECT_EQ(last_line(r.output), "T-zeb3.bgl: cannot be renamed into place: Input/output error\n");
        const Bytes failing_log = f.read("calls.log");
        ::unlink(f.file("calls.log").c_str());
        EXPECT_EQ(f.snapshot(), inst.before);

        // ... and so does putting back the first file.
        const long put_back = call_number(std::string(failing_log.begin(), failing_log.end()), "renameat",
                                          "T-zeb1.bgl", second_rename);
        ASSERT_GT(put_back, second_rename);
        SCOPED_TRACE("and so does putting T-zeb1.bgl back");
        TempFolder g;
        write_snapshot(g, inst.before);
        Environment both;
        both.fail = std::to_string(second_rename) + "," + std::to_string(put_back);
        const testing::RunResult partly = run_under_shim(run_arguments(), g.path(), both);
        EXPECT_EQ(partly.status, 6) << partly.output;
        EXPECT_EQ(last_line(partly.output),
                  "T-zeb3.bgl: cannot be renamed into place: Input/output error; and an old file could not be put "
                  "back (T-zeb1.bgl: Input/output error): some files are new, others old\n");
        EXPECT_TRUE(g.exists("$zebstep.jnl"));
        g.write_text("D.zeb", "damaged");
        const testing::RunResult next = run_under_shim({testing::zeb2bgl_path(), "D"}, g.path(), {});
        EXPECT_EQ(next.status, 4);
        EXPECT_NE(next.output.find("zeb2bgl: undid the final step of a run stopped in the current folder: its old "
                                   "files are back\n"),
                  std::string::npos)
            << next.output;
        Snapshot now = g.snapshot();
        now.erase("D.zeb");
        EXPECT_EQ(now, inst.before);
    }
    {
        SCOPED_TRACE("the deletion of T-zeb2.bgl fails");
        TempFolder f;
        write_snapshot(f, inst.before);
        Environment env;
        env.fail = std::to_string(zeb2_deletion);
        const testing::RunResult r = run_under_shim(run_arguments(), f.path(), env);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("zeb2bgl: T-zeb2.bgl: cannot be deleted: it: Input/output error; it stays\n"),
                  std::string::npos)
            << r.output;
        Snapshot expected = inst.after;
        expected["T-zeb2.bgl"] = inst.before.at("T-zeb2.bgl");
        EXPECT_EQ(f.snapshot(), expected);
    }
}

// A tool's -o killed at each of its calls in turn: the output is the old
// file or the new one, whole; beside it at most a whole new file under a
// temporary name (where no unnamed file can be made or linked in, a part
// of one), which the tool's next run on that output removes.
struct ToolFileSystem {
    const char* name;
    bool no_tmpfile;
    bool no_links;
};

class ToolCrashPoint : public ::testing::TestWithParam<ToolFileSystem> {};

TEST_P(ToolCrashPoint, EveryCallLeavesTheOldOrTheNewOutputAndTheNextRunTidies) {
    const ToolFileSystem fs = GetParam();
    const bool written_under_a_name = fs.no_tmpfile || fs.no_links;
    const Installations& inst = installations();
    TempFolder counting;
    counting.write("T.zeb", inst.before.at("T.zeb"));
    counting.write_text("T.txt", "old");
    const std::vector<std::string> argv = {ZEB_ZEBDUMP, "T.zeb", "-o", "T.txt"};
    Environment env = counted_into(counting.file("calls"), fs.no_links, fs.no_tmpfile);
    ASSERT_EQ(run_under_shim(argv, counting.path(), env).status, 0);
    const Bytes count_text = counting.read("calls");
    const long calls = std::atol(std::string(count_text.begin(), count_text.end()).c_str());
    const Bytes fresh = counting.read("T.txt");
    ASSERT_GT(fresh.size(), 3u);

    int left_whole = 0;  // files left under a temporary name
    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("killed at call " + std::to_string(at) + " of " + std::to_string(calls));
        TempFolder folder;
        folder.write("T.zeb", inst.before.at("T.zeb"));
        folder.write_text("T.txt", "old");
        ASSERT_EQ(run_under_shim(argv, folder.path(), killed_at(at, fs.no_links, fs.no_tmpfile)).status, kKilled);
        for (const auto& [name, bytes] : folder.snapshot()) {
            if (name == "T.zeb") continue;
            if (name == "T.txt") {
                EXPECT_TRUE(bytes == fresh || bytes == (Bytes{'o', 'l', 'd'}));
                continue;
            }
            EXPECT_TRUE(name.starts_with(".zebtool-") && name.ends_with(".tmp")) << name;
            if (!written_under_a_name) {
                EXPECT_EQ(bytes, fresh) << name << " is a part of the output";
            }
            ++left_whole;
        }
        ASSERT_EQ(run_under_shim(argv, folder.path(), killed_at(0, fs.no_links, fs.no_tmpfile)).status, 0);
        const Snapshot tidy = folder.snapshot();
        EXPECT_EQ(tidy.size(), 2u) << names_of(tidy);
        EXPECT_EQ(tidy.at("T.txt"), fresh);
    }
    // Unnamed, the file has a name only for the moment before its rename.
    if (!written_under_a_name) {
        EXPECT_LE(left_whole, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, ToolCrashPoint,
                         ::testing::Values(ToolFileSystem{"with_unnamed_files", false, false},
                                           ToolFileSystem{"without_unnamed_files", true, false},
                                           ToolFileSystem{"with_unnamed_files_but_no_links", false, true}),
                         [](const ::testing::TestParamInfo<ToolFileSystem>& p) { return std::string(p.param.name); });

// Where the file system makes unnamed files but cannot link one in (no
// hard links), the tool's -o writes the output again under a temporary
// name: the same bytes and, over an old file, its permission bits, with
// nothing left beside it.
TEST(ToolOutputWithoutLinks, WritesTheUnnamedFileAgainUnderANameAndKeepsTheOldMode) {
    const Installations& inst = installations();
    TempFolder linked;
    linked.write("T.zeb", inst.before.at("T.zeb"));
    const std::vector<std::string> argv = {ZEB_ZEBDUMP, "T.zeb", "-o", "T.txt"};
    ASSERT_EQ(run_under_shim(argv, linked.path(), killed_at(0, false)).status, 0);
    const Bytes expected = linked.read("T.txt");
    ASSERT_GT(expected.size(), 3u);

    for (const bool old_file : {true, false}) {
        SCOPED_TRACE(old_file ? "over an old file of mode 0640" : "a new file");
        TempFolder folder;
        folder.write("T.zeb", inst.before.at("T.zeb"));
        if (old_file) {
            folder.write_text("T.txt", "old");
            ASSERT_EQ(::chmod(folder.file("T.txt").c_str(), 0640), 0);
        }
        TempFolder logs;
        Environment env = killed_at(0, true);
        env.log = logs.file("calls");
        const testing::RunResult r = run_under_shim(argv, folder.path(), env);
        ASSERT_EQ(r.status, 0) << r.output;
        const Bytes log = logs.read("calls");
        const std::string calls(log.begin(), log.end());
        // The path under test was taken: a link refused, then a named file.
        const std::size_t refused = calls.find(" linkat .zebtool-");
        ASSERT_NE(refused, std::string::npos) << calls;
        ASSERT_NE(calls.find(" openat .zebtool-", refused), std::string::npos) << calls;

        EXPECT_EQ(folder.read("T.txt"), expected);
        struct stat st;
        ASSERT_EQ(::stat(folder.file("T.txt").c_str(), &st), 0);
        if (old_file) {
            EXPECT_EQ(st.st_mode & 07777, 0640u);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
        }
        EXPECT_EQ(folder.snapshot().size(), 2u) << names_of(folder.snapshot());
    }
}

// zebinst --remove killed at each of its calls, then the installer's next
// start: every BGL file of the package is there, or none is, and nothing
// is left beside them.
class RemovalCrashPoint : public ::testing::TestWithParam<bool> {};

TEST_P(RemovalCrashPoint, EveryCallLeavesAllOfThePackagesBglFilesOrNone) {
    const bool no_links = GetParam();
    Snapshot installed = installations().before;
    installed["t-ZEB3.BGL"] = installed.at("T-zeb3.bgl");  // a case variant goes too
    Snapshot removed = installed;
    for (const char* name : {"T-zeb1.bgl", "T-zeb2.bgl", "T-zeb3.bgl", "T-zeb4.bgl", "t-ZEB3.BGL"})
        ASSERT_EQ(removed.erase(name), 1u) << name;
    const std::vector<std::string> remove = {ZEB_ZEBINST, "--remove", "T"};

    TempFolder counting;
    write_snapshot(counting, installed);
    const testing::RunResult whole = run_under_shim(remove, counting.path(), counted_into(counting.file("calls"), no_links));
    ASSERT_EQ(whole.status, 0) << whole.output;
    EXPECT_EQ(whole.output, "T: removed\n");
    const Bytes count_text = counting.read("calls");
    const long calls = std::atol(std::string(count_text.begin(), count_text.end()).c_str());
    ASSERT_GT(calls, 5);

    int all_left = 0, none_left = 0;
    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("killed at call " + std::to_string(at) + " of " + std::to_string(calls));
        TempFolder folder;
        write_snapshot(folder, installed);
        const testing::RunResult killed = run_under_shim(remove, folder.path(), killed_at(at, no_links));
        ASSERT_EQ(killed.status, kKilled) << killed.output;
        const testing::RunResult next = run_under_shim({ZEB_ZEBINST, "--list"}, folder.path(), Environment{});
        EXPECT_EQ(next.status, 0) << next.output;
        const Snapshot now = folder.snapshot();
        all_left += now == installed;
        none_left += now == removed;
        EXPECT_TRUE(now == installed || now == removed) << "left " << names_of(now) << "\n" << next.output;
    }
    EXPECT_GT(all_left, 0);
    EXPECT_GT(none_left, 0);
}

INSTANTIATE_TEST_SUITE_P(Links, RemovalCrashPoint, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "without_hard_links" : "with_hard_links";
                         });

}  // namespace
}  // namespace zeb::robustness
