// zebinst --batch and --list where the world is not kind: a reader of the
// output that goes away, signals ignored by whoever started it, a section of
// remove.lst named like an option, more sections than a command line holds,
// and file names made to look like other lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "tests/installer/installer_programs.hpp"
#include "tests/support/package_fixtures.hpp"
#include "tests/support/test_support.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::installer {
namespace {

using checks::InstallerWithStandIn;
using testing::TempFolder;

std::string text_of(const TempFolder& folder, const std::string& name) {
    const Bytes b = folder.read(name);
    return std::string(b.begin(), b.end());
}

bool appears(const TempFolder& folder, const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!folder.exists(name)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The reader of standard output ends after the first line; zebinst goes on
// through every package and its status follows them.
TEST(HostileBatch, AClosedOutputStopsNoInstallation) {
    TempFolder folder, record;
    for (const char* name : {"A.zeb", "B.zeb", "C.zeb"}) folder.write_text(name, "");
    const InstallerWithStandIn programs("#!/bin/sh\nsleep 0.3\necho \"Installing $1\"\necho \"$1\" >> '" +
                                        record.file("runs") + "'\n");
    const testing::RunResult r = testing::run_program(
        {"/bin/sh", "-c", "(\"$0\" --batch; echo $? > \"$1\") | head -1", programs.zebinst(), record.file("status")},
        folder.path());
    EXPECT_EQ(r.output, "Installing ZEB packages\n");
    EXPECT_EQ(text_of(record, "runs"), "A\nB\nC\n");
    EXPECT_EQ(text_of(record, "status"), "0\n");
}

// Started under nohup and after trap '' INT: SIGHUP and SIGINT change
// nothing, and the converter starts with them ignored too.
TEST(HostileBatch, SignalsIgnoredAtTheStartStayIgnoredForTheConverterToo) {
    TempFolder folder, record;
    for (const char* name : {"A.zeb", "B.zeb"}) folder.write_text(name, "");
    const std::string r = record.path() + "/";
    const InstallerWithStandIn programs(
        "#!/bin/sh\n"
        "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status >> '" + r + "ignored'\n"
        "echo $PPID > '" + r + "zebinst'\n"
        ": > '" + r + "started-'\"$1\"\n"
        "i=0; while [ ! -e '" + r + "go' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
        "echo \"Processed $1\"\n");
    testing::RunResult run;
    std::thread installer([&] {
        run = testing::run_program({"/bin/sh", "-c", "trap '' HUP INT; exec \"$0\" --batch", programs.zebinst()},
                                   folder.path());
    });
    const bool started = appears(record, "started-A");
    if (started) {
        const pid_t zebinst = std::atoi(text_of(record, "zebinst").c_str());
        ::kill(zebinst, SIGHUP);
        ::kill(zebinst, SIGINT);
    }
    record.write_text("go", "");
    installer.join();
    ASSERT_TRUE(started);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Summary: 2 of 2 packages installed\n"), std::string::npos) << run.output;
    std::istringstream masks(text_of(record, "ignored"));
    std::string mask;
    int converters = 0;
    while (std::getline(masks, mask)) {
        ++converters;
        const unsigned long long ignored = std::strtoull(mask.c_str(), nullptr, 16);
        EXPECT_TRUE(ignored & (1ull << (SIGHUP - 1))) << mask;
        EXPECT_TRUE(ignored & (1ull << (SIGINT - 1))) << mask;
    }
    EXPECT_EQ(converters, 2);
}

// The real converter: a switched-on section named --dry-run is a section,
// and "installed" means the BGL files are there.
TEST(HostileBatch, ASectionNamedLikeAnOptionIsASectionAndInstalledMeansInstalled) {
    TempFolder folder;
    testing::write_one_airport_package(folder.file("P.zeb"));
    folder.write_text("remove.lst", "[--dry-run/Dry scenery]\naKSFO\n");
    folder.write_text("--dry-run.BGL", "");
    const testing::RunResult r = testing::run_program({ZEBINST_PATH, "--batch"}, folder.path());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Excluding APT: KSFO"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("  P: installed\n"), std::string::npos) << r.output;
    for (const char* output : {"P-zeb1.bgl", "P-zeb3.bgl", "P-zeb4.bgl"}) EXPECT_TRUE(folder.exists(output)) << output;
}

// More sections than fit into one command line even where the stack is
// unlimited (6 MiB): nothing is started and the summary says why.
TEST(HostileBatch, TooManySectionsForOneCommandLineAreSaidPlainly) {
    TempFolder folder;
    folder.write_text("A.zeb", "");
    const std::string name(40, 'S');
    std::string list;
    constexpr int kSections = 160000;
    for (int i = 0; i < kSections; ++i) list += "[" + name + "/d]\n";
    folder.write_text("remove.lst", list);
    folder.write_text(name + ".BGL", "");
    const InstallerWithStandIn programs;
    const testing::RunResult r = testing::run_program({programs.zebinst(), "--batch"}, folder.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("  A: not installed, 160000 sections chosen: more than one command line holds\n"),
              std::string::npos)
        << r.output.substr(0, 2000);
    EXPECT_TRUE(programs.runs().empty());
}

// zebinst --batch started in the folder with exactly this environment, its
// output into the file out of the folder logs.
pid_t start_batch(const std::string& zebinst, const TempFolder& folder, const TempFolder& logs,
                  std::vector<std::string> environment) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int out = ::open(logs.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || ::chdir(folder.path().c_str()) != 0) ::_exit(126);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::alarm(60);
    // Whatever the test was started with (nohup ignores SIGHUP).
    for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) ::signal(s, SIG_DFL);
    std::vector<char*> env;
    for (std::string& entry : environment) env.push_back(entry.data());
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(zebinst.c_str()), const_cast<char*>("--batch"), nullptr};
    ::execve(argv[0], argv, env.data());
    ::_exit(127);
}

int wait_raw(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Two signals that end the installation, one after the other, while the
// converter takes its time to end: the installation ends by the first.
TEST(HostileBatch, TheFirstOfTwoSignalsEndsTheInstallation) {
    for (const auto& [first, second] : {std::pair{SIGTERM, SIGHUP}, std::pair{SIGHUP, SIGTERM}}) {
        SCOPED_TRACE(first);
        TempFolder folder, logs, record;
        folder.write_text("A.zeb", "");
        // The converter is passed each signal that zebinst takes.
        const InstallerWithStandIn programs("#!/bin/sh\nsleep 30 & child=$!\n"
                                            "trap ': > \"" + record.file("signalled") + "\"; kill $child; sleep 0.5; exit 1' TERM HUP\n"
                                            "echo $$ > '" + record.file("started") + "'\nwait\n");
        const pid_t pid = start_batch(programs.zebinst(), folder, logs, {});
        ASSERT_TRUE(appears(record, "started"));
        ::kill(pid, first);
        // Taken before the next is sent: two pending at once would be taken
        // in the order of their numbers.
        ASSERT_TRUE(appears(record, "signalled"));
        ::kill(pid, second);
        const int status = wait_raw(pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == first) << status << "\n" << text_of(logs, "out");
    }
}

// The system counts the program's own path too, which the installer's count
// of a command line leaves to its reserve: a command line that fits by that
// count without the reserve fails to start ("Argument list too long") and is
// refused beforehand with the documented line. The environment is made to
// bring the converter's command line to the limit; zebinst's own, with a
// short name in place of the package's long one, stays below it.
TEST(HostileBatch, ACommandLineAtTheLimitIsRefusedWithinTheReserve) {
    TempFolder folder, logs;
    const std::string package(200, 'P');
    folder.write_text(package + ".zeb", "");
    const InstallerWithStandIn programs;
    constexpr long kMostEver = 6L * 1024 * 1024;
    const long limit = std::min(::sysconf(_SC_ARG_MAX), kMostEver);
    ASSERT_GT(programs.folder().size() + std::string("/zeb2bgl").size(), 16u);
    // Our count: the two closing null pointers, each argument and each
    // environment string with its NUL and its pointer.
    const long pointer = static_cast<long>(sizeof(char*));
    long needed = 2 * pointer + static_cast<long>(std::string("zeb2bgl").size() + 1 + pointer) +
                  static_cast<long>(package.size() + 1 + pointer);
    std::vector<std::string> environment;
    constexpr long kPiece = 100000;  // below the system's limit of one string
    while (needed < limit) {
        const long room = limit - needed - pointer - 1 - 4;  // "Pnn=" and its NUL and pointer
        const long size = std::min(kPiece, room);
        ASSERT_GE(size, 0);
        std::string entry = "P" + std::to_string(environment.size() % 100);
        entry.resize(3, '_');
        entry += "=" + std::string(static_cast<std::size_t>(size), 'x');
        needed += static_cast<long>(entry.size() + 1) + pointer;
        environment.push_back(entry);
    }
    ASSERT_EQ(needed, limit);
    const pid_t pid = start_batch(programs.zebinst(), folder, logs, environment);
    const int status = wait_raw(pid);
    const std::string out = text_of(logs, "out");
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << out.substr(0, 2000);
    EXPECT_NE(out.find("  " + package + ": not installed, 0 sections chosen: more than one command line holds\n"),
              std::string::npos)
        << out.substr(0, 2000);
    EXPECT_TRUE(programs.runs().empty());
}

// In a Latin-1 locale the summary and the converter's report are cleaned by
// Latin-1, where every byte is a character and 0x80 to 0x9F are the C1
// controls: the 0x9B (CSI) inside a UTF-8 "Û" is "?", a Latin-1 "é" stays.
TEST(HostileBatch, ALatin1LocaleCleansByLatin1) {
    TempFolder locales, folder, logs;
    const testing::RunResult made = testing::run_program(
        {"/usr/bin/localedef", "-i", "en_US", "-f", "ISO-8859-1", locales.file("en_US.ISO-8859-1")}, "/");
    if (made.status != 0 || !locales.exists("en_US.ISO-8859-1")) GTEST_SKIP() << "no Latin-1 locale: " << made.output;
    const std::string name = "caf\xe9\xc3\x9b[2J";
    folder.write_text(name + ".zeb", "");
    const InstallerWithStandIn programs(std::string("#!/bin/sh\nprintf 'Installing %s\\n' \"$1\"\nexit 4\n"));
    const pid_t pid = start_batch(programs.zebinst(), folder, logs,
                                  {"LOCPATH=" + locales.path(), "LC_ALL=en_US.ISO-8859-1"});
    const int status = wait_raw(pid);
    const std::string out = text_of(logs, "out");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << out;
    const std::string shown = "caf\xe9\xc3?[2J";
    EXPECT_NE(out.find("Installing " + shown + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  " + shown + ": not installed, status 4: Installing " + shown + "\n"), std::string::npos) << out;
    EXPECT_EQ(out.find('\x9b'), std::string::npos) << out;
}

// The escaped form of --list, read back as a script would.
std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        const char next = text.at(++i);
        if (next == 'n') out += '\n';
        else if (next == 'r') out += '\r';
        else if (next == 't') out += '\t';
        else if (next == '\\') out += '\\';
        else if (next == 'x') {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            ADD_FAILURE() << "unknown escape in " << text;
        }
    }
    return out;
}

TEST(HostileBatch, ListWritesNamesInAFormThatParsesBackToTheirBytes) {
    TempFolder folder;
    const std::set<std::string> packages = {"new\nline", "esc\x1b[2Jclear", "back\\slash",
                                            "P: BGL files zeb1 zeb3 zeb4; up to date", "latin\xe9", "c1\xc2\x85",
                                            "Z\xc3\xbcrich", "tab\there", "del\x7f"};
    for (const std::string& name : packages) folder.write_text(name + ".zeb", "");
    const std::map<std::string, std::string> sections = {{"esc\x1b]0;title\x07", "red \x1b[31m: on"},
                                                         {"a: b", "c\\d; description: e"}};
    std::string list;
    for (const auto& [name, description] : sections) list += "[" + name + "/" + description + "]\n";
    // A head without "]" keeps its line end in its description, which the
    // screen shows as its glyph and --list as "\n".
    list += "[OPEN/no bracket\r\n";
    std::map<std::string, std::string> expected_sections = sections;
    expected_sections["OPEN"] = "no bracket\n";
    folder.write_text("remove.lst", list);
    folder.write_text("a: b.BGL", "");
    const testing::RunResult r = testing::run_program({ZEBINST_PATH, "--list"}, folder.path());
    ASSERT_EQ(r.status, 0);
    std::set<std::string> listed_packages;
    std::map<std::string, std::string> listed_sections;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "a control character in: " << line;
        const std::size_t space = line.find(' '), colon = line.find(':');
        ASSERT_NE(colon, std::string::npos) << line;
        const std::string kind = line.substr(0, space), name = unescaped(line.substr(space + 1, colon - space - 1));
        if (kind == "package") {
            listed_packages.insert(name);
            continue;
        }
        ASSERT_EQ(kind, "section") << line;
        const std::string marker = "; description: ";
        const std::size_t description = line.find(marker);
        ASSERT_NE(description, std::string::npos) << line;
        listed_sections[name] = unescaped(line.substr(description + marker.size()));
        if (name == "a: b") {
            EXPECT_EQ(line.substr(colon, 28), ": on: a\\x3a b.BGL is present") << line;
        }
    }
    EXPECT_EQ(listed_packages, packages);
    EXPECT_EQ(listed_sections, expected_sections);
}

// A reader of --list that goes away ends zebinst by SIGPIPE, as any filter
// (the shell shows 141), without a word.
TEST(HostileBatch, ListToAReaderThatGoesAwayEndsBySigpipe) {
    TempFolder folder;
    for (int i = 0; i < 3000; ++i) folder.write_text("package" + std::to_string(i) + ".zeb", "");
    const testing::RunResult r = testing::run_program(
        {"/bin/bash", "-c", "\"$0\" --list 2>&1 | head -1 > /dev/null; echo \"${PIPESTATUS[0]}\"", ZEBINST_PATH},
        folder.path());
    EXPECT_EQ(r.output, "141\n");
}

}  // namespace
}  // namespace zeb::installer
