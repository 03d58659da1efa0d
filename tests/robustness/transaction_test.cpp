// One installation is one transaction: whatever lies in the folder and
// whatever happens to the run (a signal, a closed pipe, a second run, a
// SIGKILL), the folder afterwards holds what it held before or the complete
// new installation, nothing outside it is written, and what the user
// protected stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "converter/output/disk_folder.hpp"
#include "tests/robustness/converter_runs.hpp"
#include "tests/robustness/feature_packages.hpp"
#include "tests/support/package_fixtures.hpp"

namespace zeb::robustness {
namespace {

using testing::TempFolder;
using Snapshot = std::map<std::string, Bytes>;

const char* const kOutputs[] = {"T-zeb1.bgl", "T-zeb3.bgl", "T-zeb4.bgl"};

FeaturePackage full_feature() { return feature_packages().back(); }

void set_up(const TempFolder& folder, const FeaturePackage& feature, const std::string& base = "T") {
    feature.package.write(folder.file(base + ".zeb"));
    folder.write_text("remove.lst", feature.exclusion_list);
}

std::vector<std::string> arguments(const FeaturePackage& feature, const std::string& base = "T") {
    std::vector<std::string> a = {base};
    a.insert(a.end(), feature.sections.begin(), feature.sections.end());
    return a;
}

// The outputs of a complete run in a clean folder, by name.
Snapshot complete_outputs(const FeaturePackage& feature, const std::string& base = "T") {
    TempFolder clean;
    set_up(clean, feature, base);
    const testing::RunResult r = convert(clean.path(), arguments(feature, base));
    EXPECT_EQ(r.status, 0) << r.output;
    Snapshot outputs = clean.snapshot();
    outputs.erase(base + ".zeb");
    outputs.erase("remove.lst");
    return outputs;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

mode_t mode_of(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// ---- the hostile folder table

// complete_but_zeb2: complete, but the protected -zeb2 stays.
enum class After { unchanged, complete, complete_but_zeb2 };

struct Hostile {
    const char* name;
    std::function<void(const TempFolder& folder, const TempFolder& outside)> prepare;
    int status;
    const char* line;  // the run's last line when it fails; a line it holds when it succeeds
    After after;
};

void link_to(const TempFolder& folder, const std::string& name, const std::string& target) {
    ASSERT_EQ(::symlink(target.c_str(), folder.file(name).c_str()), 0) << name;
}

void old_installation(const TempFolder& folder) {
    for (const char* name : kOutputs) folder.write_text(name, "old");
    folder.write_text("T-zeb2.bgl", "old");
}

void read_only(const TempFolder& folder, const std::string& name) {
    folder.write_text(name, "protected");
    ASSERT_EQ(::chmod(folder.file(name).c_str(), 0444), 0);
}

const Hostile kHostile[] = {
    {"scratch file linked outside", [](auto& f, auto& o) { link_to(f, "$temp.fil", o.file("victim.txt")); }, 3,
     "$temp.fil: is a link, not an ordinary file\n", After::unchanged},
    {"scratch file a dangling link", [](auto& f, auto& o) { link_to(f, "$temp.fil", o.file("none")); }, 3,
     "$temp.fil: is a link, not an ordinary file\n", After::unchanged},
    {"scratch file a hard link to a file outside",
     [](auto& f, auto& o) { ASSERT_EQ(::link(o.file("victim.txt").c_str(), f.file("$temp.fil").c_str()), 0); }, 0,
     nullptr, After::complete},
    {"stale scratch file", [](auto& f, auto&) { f.write_text("$temp.fil", "left by an older run"); }, 0, nullptr,
     After::complete},
    {"scratch file a pipe", [](auto& f, auto&) { ASSERT_EQ(::mkfifo(f.file("$temp.fil").c_str(), 0644), 0); }, 3,
     "$temp.fil: is a pipe, not an ordinary file\n", After::unchanged},
    {"scratch file a device", [](auto& f, auto&) { link_to(f, "$temp.fil", "/dev/null"); }, 3,
     "$temp.fil: is a link, not an ordinary file\n", After::unchanged},
    {"outputs linked outside",
     [](auto& f, auto& o) {
         for (const char* name : kOutputs) link_to(f, name, o.file("victim.txt"));
         link_to(f, "T-zeb2.bgl", o.file("victim.txt"));
     },
     0, nullptr, After::complete},
    {"package and remove.lst links to files outside",
     [](auto& f, auto& o) {
         for (const char* name : {"T.zeb", "remove.lst"}) {
             ASSERT_EQ(::rename(f.file(name).c_str(), o.file(name).c_str()), 0);
             link_to(f, name, o.file(name));
         }
     },
     0, nullptr, After::complete},
    {"outputs dangling links", [](auto& f, auto& o) { link_to(f, "T-zeb3.bgl", o.file("none")); }, 0, nullptr,
     After::complete},
    {"old temporary names linked outside",
     [](auto& f, auto& o) {
         for (const char* name : kOutputs) link_to(f, std::string(name) + ".tmp", o.file("victim.txt"));
     },
     0, nullptr, After::complete},
    {"an output a pipe", [](auto& f, auto&) { ASSERT_EQ(::mkfifo(f.file("T-zeb3.bgl").c_str(), 0644), 0); }, 3,
     "T-zeb3.bgl: cannot be replaced: it is a pipe\n", After::unchanged},
    {"-zeb1 a folder", [](auto& f, auto&) { ASSERT_EQ(::mkdir(f.file("T-zeb1.bgl").c_str(), 0755), 0); }, 3,
     "unable to open T-zeb1.bgl for reading\n", After::unchanged},
    {"read-only -zeb1", [](auto& f, auto&) { old_installation(f); read_only(f, "T-zeb1.bgl"); }, 3,
     "unable to open T-zeb1.bgl for reading\n", After::unchanged},
    {"read-only -zeb4", [](auto& f, auto&) { old_installation(f); read_only(f, "T-zeb4.bgl"); }, 3,
     "T-zeb4.bgl: cannot be replaced: it is read-only\n", After::unchanged},
    {"read-only case variant of -zeb3", [](auto& f, auto&) { old_installation(f); read_only(f, "t-ZEB3.BGL"); }, 3,
     "T-zeb3.bgl: cannot be replaced: t-ZEB3.BGL is read-only\n", After::unchanged},
    {"read-only -zeb2", [](auto& f, auto&) { old_installation(f); read_only(f, "T-zeb2.bgl"); }, 0,
     "zeb2bgl: T-zeb2.bgl: cannot be deleted: it is read-only; it stays\n", After::complete_but_zeb2},
    {"read-only scratch file", [](auto& f, auto&) { read_only(f, "$temp.fil"); }, 3,
     "$temp.fil: cannot be emptied: it is read-only\n", After::unchanged},
    {"read-only folder", [](auto& f, auto&) { ASSERT_EQ(::chmod(f.path().c_str(), 0555), 0); }, 3,
     "unable to open T-zeb1.bgl for reading\n", After::unchanged},
    {"case variants of every old output",
     [](auto& f, auto&) {
         for (const char* name : {"T-ZEB1.BGL", "t-zeb1.bgl", "T-Zeb3.bgl", "t-zeb4.BGL", "T-ZEB4.bgl", "T-ZEB2.BGL",
                                  "t-zeb2.bgl"})
             f.write_text(name, "old");
     },
     0, nullptr, After::complete},
    {"one package under two names differing in case", [](auto& f, auto&) { link_to(f, "t.ZEB", "T.zeb"); }, 0,
     nullptr, After::complete},
    {"packages differing only in case", [](auto& f, auto&) { f.write_text("t.ZEB", "another package"); }, 4,
     "T.zeb: clashes with t.ZEB: package names that differ only in case would share their BGL files\n",
     After::unchanged},
    {"user's files named like temporaries",
     [](auto& f, auto&) {
         for (const char* name : {"T-zeb1.bgl.tmp", "T-zeb4.bgl.tmp", "$zebaaaaaa.tmp", "$temp.fil.tmp"})
             f.write_text(name, "mine");
     },
     0, nullptr, After::complete},
};

class HostileFolder : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileFolder, IsLeftAsItWasOrFullyInstalledAndNothingOutsideIsWritten) {
    static const FeaturePackage feature = full_feature();
    static const Snapshot outputs = complete_outputs(feature);
    const Hostile& c = GetParam();
    TempFolder folder, outside;
    outside.write_text("victim.txt", "victim");
    set_up(folder, feature);
    c.prepare(folder, outside);
    if (::testing::Test::HasFatalFailure()) return;
    const Snapshot before = folder.snapshot();
    const Snapshot outside_before = outside.snapshot();
    const mode_t folder_mode = mode_of(folder.path());

    // A dry run first: it shows every message of the passes it gets
    // through, ends with the real run's status and line, and changes nothing.
    std::vector<std::string> dry_arguments = arguments(feature);
    dry_arguments.insert(dry_arguments.begin(), "--dry-run");
    const testing::RunResult dry = convert(folder.path(), dry_arguments);
    EXPECT_EQ(dry.status, c.status) << dry.output;
    if (c.line && c.status != 0) {
        EXPECT_TRUE(ends_with_line(dry.output, c.line)) << dry.output;
    }
    EXPECT_EQ(folder.snapshot(), before);

    const testing::RunResult r = convert(folder.path(), arguments(feature));
    ::chmod(folder.path().c_str(), folder_mode & 07777);  // so that the folder can be removed

    EXPECT_EQ(r.status, c.status) << r.output;
    if (c.line && c.status != 0) {
        EXPECT_TRUE(ends_with_one_line(r.output, "T", c.line)) << r.output;
    } else if (c.line) {
        EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
    }
    EXPECT_EQ(outside.snapshot(), outside_before);
    const Snapshot after = folder.snapshot();
    if (c.after == After::unchanged) {
        EXPECT_EQ(after, before);
        return;
    }
    // Complete: every output once, ignoring case, with the complete bytes;
    // no -zeb2; everything else as it was.
    Snapshot expected = before, found = after;
    const bool zeb2_stays = c.after == After::complete_but_zeb2;
    std::erase_if(expected, [&](const auto& e) {
        const std::string n = lower(e.first);
        return n == "t-zeb1.bgl" || (n == "t-zeb2.bgl" && !zeb2_stays) || n == "t-zeb3.bgl" || n == "t-zeb4.bgl" ||
               n == "$temp.fil";
    });
    for (const auto& entry : after) {
        // A plain name, not a structured binding: clang 14 cannot capture one.
        const std::string& name = entry.first;
        const Bytes& bytes = entry.second;
        const auto o = std::find_if(outputs.begin(), outputs.end(), [&](const auto& e) { return lower(e.first) == lower(name); });
        if (o == outputs.end()) continue;
        EXPECT_EQ(bytes, o->second) << name;
        EXPECT_TRUE(S_ISREG(mode_of(folder.file(name)))) << name;
        found.erase(name);
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(after.size() - found.size(), outputs.size());  // one of each, $temp.fil included
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFolder, ::testing::ValuesIn(kHostile), [](const auto& test) {
    std::string n;
    for (const char* p = test.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST(Transaction, ReplacedFilesKeepTheirPermissionBits) {
    const FeaturePackage feature = full_feature();
    TempFolder folder;
    set_up(folder, feature);
    old_installation(folder);
    ASSERT_EQ(::chmod(folder.file("T-zeb1.bgl").c_str(), 0600), 0);
    ASSERT_EQ(::chmod(folder.file("T-zeb4.bgl").c_str(), 0664), 0);
    // Only the permission bits: never a setuid, setgid or sticky bit.
    ASSERT_EQ(::chmod(folder.file("T-zeb3.bgl").c_str(), 07755), 0);
    ASSERT_EQ(convert(folder.path(), arguments(feature)).status, 0);
    EXPECT_EQ(mode_of(folder.file("T-zeb1.bgl")) & 07777, 0600u);
    EXPECT_EQ(mode_of(folder.file("T-zeb3.bgl")) & 07777, 0755u);
    EXPECT_EQ(mode_of(folder.file("T-zeb4.bgl")) & 07777, 0664u);
}

// A base name of 246 bytes gives output names of 255, as long as a name
// may be; one longer (whose package name still fits) is refused by the
// checking run before anything is made, $temp.fil included.
TEST(Transaction, NamesAsLongAsTheOutputsAllowConvertAndLongerOnesAreRefusedFirst) {
    const FeaturePackage feature = full_feature();
    for (const std::size_t length : {246u, 247u, 251u}) {
        SCOPED_TRACE(length);
        const std::string base(length, 'L');
        TempFolder folder;
        set_up(folder, feature, base);
        const Snapshot before = folder.snapshot();
        const testing::RunResult r = convert(folder.path(), arguments(feature, base));
        if (length == 246) {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_TRUE(folder.exists(base + "-zeb1.bgl"));
            EXPECT_TRUE(folder.exists(base + "-zeb4.bgl"));
            continue;
        }
        EXPECT_EQ(r.status, 3) << r.output;
        EXPECT_TRUE(ends_with_one_line(r.output, base, "unable to open " + base + "-zeb1.bgl for reading\n"))
            << r.output;
        EXPECT_EQ(folder.snapshot(), before);
    }
}

// ---- runs that something ends from outside

// A package whose conversion takes a while: many airports (half of them
// excluded, each with its line), beacons and ATIS entries, and objects over
// a band of the whole circle (some 25 MB of object cells).
struct Large {
    FeaturePackage feature;
    FeaturePackage changed;  // the same with one airport more
};

const Large& large() {
    static const Large l = [] {
        FeaturePackage f{"large", {}, "[Half/half]\n", {"Half"}};
        pkg::Package& p = f.package;
        for (int i = 0; i < 3000; ++i) {
            pkg::Airport a;
            a.ident = "A" + std::to_string(i);
            a.latitude = pkg::metres_from_degrees(static_cast<double>(i % 600) / 10.0);
            a.runways.resize(1);
            p.airports.push_back(a);
            if (i % 2 == 0) f.exclusion_list += "a" + a.ident + "\n";
        }
        p.vor_frequencies.highest = 11795;
        for (int i = 0; i < 3000; ++i) {
            pkg::Vor v;
            v.ident = "V" + std::to_string(i);
            v.frequency = static_cast<std::int16_t>(10800 + 5 * (i / 16));
            v.latitude = pkg::angle24_from_degrees(static_cast<double>(i % 160) / 2.0);
            p.vors.push_back(v);
        }
        pkg::SceneryObject band;
        band.upper_latitude = 8;
        band.lower_longitude = -180;
        band.upper_longitude = 180;
        band.ident = "BND";
        p.objects.push_back(band);
        for (int i = 0; i < 1000; ++i) {
            pkg::Atis a;
            a.latitude = pkg::angle24_from_degrees(static_cast<double>(i % 80));
            a.text = "Information " + std::to_string(i);
            p.atis.push_back(a);
        }
        FeaturePackage changed = f;
        changed.package.airports.push_back(pkg::Airport{{"NEW", 1000, 0, 0, 0, {}}, {}});
        return Large{f, changed};
    }();
    return l;
}

// In a child process: becomes zeb2bgl in the folder, with the arguments.
[[noreturn]] void exec_zeb2bgl(const std::string& folder, const std::vector<std::string>& args) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::alarm(60);
    std::vector<std::string> argv = args;
    argv.insert(argv.begin(), testing::zeb2bgl_path());
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    ::execv(a[0], a.data());
    ::_exit(127);
}

// zeb2bgl started in the folder, its standard output and error into fd.
pid_t start(const std::string& folder, const std::vector<std::string>& args, int fd) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        exec_zeb2bgl(folder, args);
    }
    return pid;
}

// The wait status as waitpid gives it.
int wait_raw(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The exit status, or 128 + the signal that ended the run, as a shell has it.
int wait_for(pid_t pid) {
    const int status = wait_raw(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A run in the folder sent SIGKILL after the delay; its output into logs.
void kill_run_after(const TempFolder& folder, const TempFolder& logs, const std::vector<std::string>& args,
                    useconds_t delay) {
    const int log = ::open(logs.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = start(folder.path(), args, log);
    ::close(log);
    ::usleep(delay);
    ::kill(pid, SIGKILL);
    wait_for(pid);
}

// The folder with the package, remove.lst and an earlier complete
// installation of the changed package beside an old -zeb2.
Snapshot installed_before(const TempFolder& folder) {
    const Large& l = large();
    set_up(folder, l.changed);
    EXPECT_EQ(convert(folder.path(), arguments(l.changed)).status, 0);
    set_up(folder, l.feature);
    folder.write_text("T-zeb2.bgl", "old");
    return folder.snapshot();
}

Snapshot completed(Snapshot before, const Snapshot& outputs) {
    before.erase("T-zeb2.bgl");
    for (const auto& [name, bytes] : outputs) before[name] = bytes;
    return before;
}

std::string read_all(const TempFolder& folder, const std::string& name) {
    const Bytes b = folder.read(name);
    return std::string(b.begin(), b.end());
}

// How a run that a signal was sent to after a delay ended.
enum class Ended { before_its_handlers, part_way, complete };

struct SignalledRuns {
    const TempFolder& folder;
    const TempFolder& logs;
    const Snapshot& before;
    const Snapshot& complete;

    // One run from the earlier installation, sent the signal after the
    // delay; what it left is checked here, whichever way it ended.
    Ended stop_after(int signal, useconds_t delay) const {
        SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(delay) + " us");
        // The earlier installation, as a run before may have replaced it.
        for (const auto& [name, bytes] : before) folder.write(name, bytes);
        for (const auto& entry : folder.snapshot())
            if (!before.count(entry.first)) ::unlink(folder.file(entry.first).c_str());
        const int log = ::open(logs.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const pid_t pid = start(folder.path(), arguments(large().feature), log);
        ::close(log);
        ::usleep(delay);
        ::kill(pid, signal);
        const int status = wait_raw(pid);
        const Snapshot after = folder.snapshot();
        const std::string output = read_all(logs, "log");
        const std::string name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
        const auto ends_with = [&](const std::string& line) {
            return output.size() >= line.size() && output.compare(output.size() - line.size(), line.size(), line) == 0;
        };
        if (after == complete) {
            // Ended before the signal came, or the signal came once the
            // files were in place: the report whole, then the signal's line,
            // and the run ends by the signal.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Ended::complete;
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << output;
            EXPECT_TRUE(ends_with("ATIS entries\nzeb2bgl: " + name + " came when the installation was complete\n"))
                << output;
            return Ended::complete;
        }
        // Whether the handler or the signal's default ended it, it ended by
        // the signal, not by an exit status a shell cannot tell from a
        // failure.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status << output;
        EXPECT_EQ(after, before);
        // A signal that comes before the program has started its own work
        // ends it by the system's default: no line.
        if (output.empty()) return Ended::before_its_handlers;
        const std::string line = "zeb2bgl: " + name + ": stopped; the folder was left as it was\n";
        EXPECT_TRUE(ends_with(line)) << output;
        return Ended::part_way;
    }
};

TEST(Transaction, EachSignalAtManyPointsLeavesTheFolderAsItWasOrComplete) {
    const Large& l = large();
    const Snapshot outputs = complete_outputs(l.feature);
    TempFolder folder, logs;
    const Snapshot before = installed_before(folder);
    const Snapshot complete = completed(before, outputs);
    ASSERT_NE(before, complete);
    const SignalledRuns runs{folder, logs, before, complete};

    // The points spread over the time one whole run takes here and now.
    const auto begun = std::chrono::steady_clock::now();
    const int log_once = ::open(logs.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(wait_for(start(folder.path(), arguments(l.feature), log_once)), 0);
    ::close(log_once);
    const auto run_us = static_cast<useconds_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun).count());

    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        int stopped = 0;
        // The longest delay seen to come before the handlers, the shortest
        // seen to come after the end.
        useconds_t early = 0, late = 2 * run_us;
        const auto note = [&](useconds_t delay, Ended ended) {
            if (ended == Ended::part_way) ++stopped;
            if (ended == Ended::before_its_handlers) early = std::max(early, delay);
            if (ended == Ended::complete) late = std::min(late, delay);
        };
        for (int point = 0; point < 12; ++point) {
            const auto delay = static_cast<useconds_t>(std::uint64_t{run_us} * point / 11);  // 0 to the whole run
            note(delay, runs.stop_after(signal, delay));
        }
        // On a loaded machine the runs may take much more or less time than
        // the one measured, and every point fall before the handlers or
        // after the end: the delays between the two seen are tried then,
        // the window widened where the runs grew longer than it.
        for (int retry = 0; stopped == 0 && retry < 40; ++retry) {
            if (late <= early + 1) late = early + run_us + 1;
            const useconds_t delay = early + (late - early) / 2;
            note(delay, runs.stop_after(signal, delay));
        }
        EXPECT_GT(stopped, 0) << "no run was stopped part-way with its line";
    }
}

TEST(Transaction, AReportNobodyReadsChangesNothing) {
    const Large& l = large();
    const Snapshot outputs = complete_outputs(l.feature);
    for (std::size_t read_first : {std::size_t{0}, std::size_t{200}, std::size_t{5000}}) {
        SCOPED_TRACE("pipe closed after " + std::to_string(read_first) + " bytes");
        TempFolder folder;
        const Snapshot complete = completed(installed_before(folder), outputs);
        int pipefd[2];
        ASSERT_EQ(::pipe(pipefd), 0);
        const pid_t pid = start(folder.path(), arguments(l.feature), pipefd[1]);
        ::close(pipefd[1]);
        std::vector<char> buffer(read_first);
        std::size_t got = 0;
        while (got < read_first) {
            const ssize_t n = ::read(pipefd[0], buffer.data() + got, read_first - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::close(pipefd[0]);
        EXPECT_EQ(wait_for(pid), 0);
        EXPECT_EQ(folder.snapshot(), complete);
    }
    for (const char* target : {"/dev/full", "closed"}) {
        SCOPED_TRACE(target);
        TempFolder folder;
        const Snapshot complete = completed(installed_before(folder), outputs);
        const bool closed = std::string(target) == "closed";
        const int fd = closed ? -1 : ::open(target, O_WRONLY);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (closed) {
                ::close(1);
                ::close(2);
            } else {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            exec_zeb2bgl(folder.path(), arguments(l.feature));
        }
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(wait_for(pid), 0);
        EXPECT_EQ(folder.snapshot(), complete);  // no report text in any file
    }
}

TEST(Transaction, AFailureAfterTheProgressCharactersStartsALineOfItsOwn) {
    const Large& l = large();
    TempFolder folder;
    const Snapshot before = installed_before(folder);
    const testing::RunResult r = convert(folder.path(), arguments(l.feature), std::uint64_t{1} << 20);
    EXPECT_EQ(r.status, 3);
    const std::string end = "\b\nT-zeb1.bgl: cannot be written: File too large\n";
    ASSERT_GE(r.output.size(), end.size());
    EXPECT_EQ(r.output.substr(r.output.size() - end.size()), end) << r.output;
    EXPECT_EQ(folder.snapshot(), before);
}

TEST(Transaction, AFileSizeLimitEndsTheRunAsAFullDiskDoes) {
    const Large& l = large();
    TempFolder folder;
    const Snapshot before = installed_before(folder);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        exec_zeb2bgl(folder.path(), arguments(l.feature));
    }
    EXPECT_EQ(wait_for(pid), 3);
    EXPECT_EQ(folder.snapshot(), before);
}

TEST(Transaction, SigkillAfterAnEarlierRunLeavesOnlyCompleteFilesUnderOutputNames) {
    const Large& l = large();
    const Snapshot outputs = complete_outputs(l.feature);
    TempFolder folder, logs;
    const Snapshot before = installed_before(folder);
    for (int point = 0; point < 15; ++point) {
        const useconds_t delay = static_cast<useconds_t>(point * point * 1000);
        SCOPED_TRACE("SIGKILL after " + std::to_string(delay) + " us");
        kill_run_after(folder, logs, arguments(l.feature), delay);
        for (const char* name : kOutputs) {
            const Bytes now = folder.read(name);
            EXPECT_TRUE(now == before.at(name) || now == outputs.at(name)) << name << " is neither old nor new";
        }
        // A killed run cannot clean up: its temporaries go before the next.
        for (const auto& entry : folder.snapshot()) {
            if (entry.first.rfind("$zeb", 0) == 0) ::unlink(folder.file(entry.first).c_str());
        }
    }
}

// One such temporary is one in the line's words.
TEST(Transaction, OneStaleTemporaryIsSaidInTheSingular) {
    TempFolder folder;
    testing::write_one_airport_package(folder.file("T.zeb"));
    folder.write_text(run_temporary_prefix("T") + "abc123.tmp", "a killed run's");
    const testing::RunResult r = convert(folder.path(), {"T"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\nzeb2bgl: removed 1 temporary file that a stopped run left\n"), std::string::npos)
        << r.output;
}

// What killed runs left (of this package or another: under the folder's
// lock no run is alive), the next run removes under its lock, with one
// line; what a tool's -o left and a user's file of a like name stay. A
// killed run's temporaries carry the package's pattern.
TEST(Transaction, StaleTemporariesOfKilledRunsGoWithTheNextRun) {
    const Large& l = large();
    TempFolder folder, logs;
    set_up(folder, l.feature);
    const std::string ours = run_temporary_prefix("T");
    ASSERT_NE(ours, run_temporary_prefix("OTHER"));
    EXPECT_EQ(ours, run_temporary_prefix("t"));  // the outputs are found without regard to case

    // Killed runs, the later ones further into the run.
    for (const useconds_t delay : {20000u, 60000u, 120000u}) kill_run_after(folder, logs, arguments(l.feature), delay);
    for (const std::string& name : temporaries(folder.snapshot()))
        EXPECT_TRUE(name.starts_with(ours)) << name << " is a killed run's temporary of no pattern of its own";
    folder.write_text(ours + "abc123.tmp", "a killed run's");
    folder.write_text(run_temporary_prefix("OTHER") + "abc123.tmp", "another package's killed run's");
    const std::vector<std::string> others = {".zebtool-abc123.tmp", "$zebaaaaaa.tmp", ours + "abc.tmp",
                                             ours + "ABC123.tmp", ours + "abc123.tmp.keep"};
    for (const std::string& name : others) folder.write_text(name, "not ours");

    const testing::RunResult r = convert(folder.path(), arguments(l.feature));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("zeb2bgl: removed "), std::string::npos) << r.output;
    std::vector<std::string> left = temporaries(folder.snapshot());
    std::vector<std::string> expected = others;
    std::erase_if(expected, [](const std::string& n) { return !n.ends_with(".tmp"); });
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(folder.exists(ours + "abc123.tmp.keep"));
}

// "$temp.fil" with another name (a hard link to a user's file) is replaced
// by a new empty file with its permission bits; the other name keeps its
// content.
TEST(Transaction, AScratchFileOfTwoNamesIsReplacedKeepingItsMode) {
    TempFolder folder;
    set_up(folder, full_feature());
    folder.write_text("user.dat", "the user's");
    ASSERT_EQ(::chmod(folder.file("user.dat").c_str(), 0604), 0);
    ASSERT_EQ(::link(folder.file("user.dat").c_str(), folder.file("$temp.fil").c_str()), 0);
    const testing::RunResult r = convert(folder.path(), arguments(full_feature()));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(folder.read("$temp.fil"), Bytes{});
    EXPECT_EQ(mode_of(folder.file("$temp.fil")) & 07777, 0604u);
    EXPECT_EQ(read_all(folder, "user.dat"), "the user's");
}

// Waits until the file holds text, for at most ten seconds.
// The file's text once it ends with the line (or after ten seconds).
std::string wait_for_line(const TempFolder& folder, const std::string& name, const std::string& line) {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text = read_all(folder, name);
        if (text.size() >= line.size() && text.compare(text.size() - line.size(), line.size(), line) == 0) break;
        ::usleep(10000);
    }
    return text;
}

TEST(Transaction, ASecondRunSaysItWaitsForTheFolderAndCanBeStoppedMeanwhile) {
    const FeaturePackage feature = full_feature();
    const Snapshot outputs = complete_outputs(feature);
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped while waiting" : "waiting");
        TempFolder folder, logs;
        set_up(folder, feature);
        const Snapshot before = folder.snapshot();
        // Another run holds the folder.
        const int held = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        const int log = ::open(logs.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const pid_t pid = start(folder.path(), arguments(feature), log);
        ::close(log);
        // The report's lines so far, then the one line on standard error.
        const std::string waiting = "zeb2bgl: another run is installing in this folder; waiting for it to end\n";
        EXPECT_EQ(wait_for_line(logs, "err", waiting), std::string(testing::kBanner) + "Installing T\n" + waiting);
        EXPECT_EQ(folder.snapshot(), before);
        if (stop) ::kill(pid, SIGTERM);
        ::close(held);
        const int status = wait_for(pid);
        if (stop) {
            EXPECT_EQ(status, 128 + SIGTERM);
            EXPECT_EQ(folder.snapshot(), before);
        } else {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(folder.snapshot(), completed(before, outputs));
        }
    }
}

TEST(Transaction, TwoRunsInOneFolderEachEndWithExactlyTheirOwnOutput) {
    const Large& l = large();
    FeaturePackage other = full_feature();
    other.exclusion_list = l.feature.exclusion_list;  // the one remove.lst of the folder
    other.sections = {"Half"};
    const Snapshot large_outputs = complete_outputs(l.feature);
    const Snapshot other_outputs = complete_outputs(other, "O");
    FeaturePackage unexcluded = l.feature;
    unexcluded.sections.clear();
    const Snapshot unexcluded_outputs = complete_outputs(unexcluded);
    ASSERT_NE(unexcluded_outputs, large_outputs);

    TempFolder logs;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        {  // two packages
            TempFolder folder;
            set_up(folder, l.feature);
            other.package.write(folder.file("O.zeb"));
            const int log = ::open(logs.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const pid_t a = start(folder.path(), arguments(l.feature), log);
            const pid_t b = start(folder.path(), arguments(other, "O"), log);
            ::close(log);
            EXPECT_EQ(wait_for(a), 0);
            EXPECT_EQ(wait_for(b), 0);
            const Snapshot after = folder.snapshot();
            for (const auto* outputs : {&large_outputs, &other_outputs})
                for (const auto& [name, bytes] : *outputs) EXPECT_EQ(after.at(name), bytes) << name;
        }
        {  // one package twice, with and without the section: one run's whole output
            TempFolder folder;
            set_up(folder, l.feature);
            const int log = ::open(logs.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const pid_t a = start(folder.path(), arguments(l.feature), log);
            ::usleep(static_cast<useconds_t>(round * 2000));
            const pid_t b = start(folder.path(), {"T"}, log);
            ::close(log);
            EXPECT_EQ(wait_for(a), 0);
            EXPECT_EQ(wait_for(b), 0);
            Snapshot after = folder.snapshot();
            after.erase("T.zeb");
            after.erase("remove.lst");
            EXPECT_TRUE(after == large_outputs || after == unexcluded_outputs) << "a mixed installation";
        }
    }
}

}  // namespace
}  // namespace zeb::robustness
