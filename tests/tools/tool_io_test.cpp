// What bgldump, zebdump and zebpack read and write: only ordinary files,
// never waiting on a pipe; outputs that cannot be written; the command line;
// memory that runs out.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/program/tool_main.hpp"
#include "tests/support/test_support.hpp"
#include "tests/tools/converted_files.hpp"

namespace zeb::tools_test {
namespace {

using testing::RunResult;
using testing::TempFolder;

struct Tool {
    std::string name;
    std::string path;
    std::vector<std::string> after_input;  // what the tool needs besides its input
};

std::vector<Tool> tools() {
    return {{"bgldump", bgldump_path(), {}}, {"zebdump", zebdump_path(), {}}, {"zebpack", zebpack_path(), {"-o", "out.zeb"}}};
}

RunResult run(const TempFolder& folder, const Tool& tool, std::vector<std::string> arguments, int timeout = 20) {
    arguments.insert(arguments.begin(), tool.path);
    return testing::run_program(arguments, folder.path(), timeout);
}

// A directory, a pipe without a writer and a device are refused at once with
// one line and status 2 (a pipe held zebdump for ever, a directory was "too
// short for a BGL file").
TEST(ToolInput, OnlyOrdinaryFilesAreRead) {
    TempFolder folder;
    ASSERT_EQ(::mkdir(folder.file("dir").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0644), 0);
    const std::pair<std::string, std::string> inputs[] = {
        {"dir", "Is a directory"}, {"pipe", "not an ordinary file"}, {"/dev/zero", "not an ordinary file"}};
    for (const Tool& tool : tools()) {
        for (const auto& [input, reason] : inputs) {
            std::vector<std::string> arguments = {input};
            arguments.insert(arguments.end(), tool.after_input.begin(), tool.after_input.end());
            const RunResult r = run(folder, tool, arguments);
            EXPECT_EQ(r.status, 2) << tool.name << " " << input;
            EXPECT_EQ(r.output, tool.name + ": cannot open " + input + ": " + reason + "\n") << tool.name;
        }
    }
    EXPECT_FALSE(folder.exists("out.zeb"));
}

// A folder with a package P.zeb of more than 1024 bytes and its text P.txt.
void write_package_and_text(const TempFolder& folder) {
    pkg::Package p;
    p.airports.resize(100);
    for (std::size_t i = 0; i < p.airports.size(); ++i) p.airports[i].ident = "A" + std::to_string(1000 + i);
    folder.write("P.zeb", p.bytes());
    ASSERT_GT(p.bytes().size(), 1024u);
    ASSERT_EQ(run(folder, tools()[1], {"P.zeb", "-o", "P.txt"}).status, 0);
}

// "-" is standard input for the tools that read their input from start to
// end, a file or a pipe alike; bgldump, which reads by position, takes a
// file redirected to it and refuses a pipe with one line.
TEST(ToolInput, DashIsStandardInput) {
    TempFolder folder;
    write_package_and_text(folder);
    const std::string bgldump = bgldump_path(), zebdump = zebdump_path(), zebpack = zebpack_path();
    const auto shell = [&](const std::string& command) {
        return testing::run_program({"/bin/sh", "-c", command}, folder.path());
    };
    const RunResult named = shell(zebdump + " P.zeb");
    ASSERT_EQ(named.status, 0);
    for (const std::string& from : {zebdump + " - < P.zeb", "cat P.zeb | " + zebdump + " -"}) {
        const RunResult r = shell(from);
        EXPECT_EQ(r.status, 0) << from << ": " << r.output;
        // The text names its input on its first line; the rest is the same.
        EXPECT_EQ(r.output.substr(r.output.find('\n')), named.output.substr(named.output.find('\n'))) << from;
    }
    for (const std::string& from : {zebpack + " - -o back.zeb < P.txt", "cat P.txt | " + zebpack + " - -o back.zeb"}) {
        ::unlink(folder.file("back.zeb").c_str());
        const RunResult r = shell(from);
        EXPECT_EQ(r.status, 0) << from << ": " << r.output;
        EXPECT_EQ(folder.read("back.zeb"), folder.read("P.zeb")) << from;
    }
    EXPECT_EQ(shell("cat P.txt | " + zebpack + " --check -").status, 0);

    ASSERT_EQ(testing::convert(folder.path(), {"P"}).status, 0);
    const RunResult redirected = shell(bgldump + " --summary - < P-zeb1.bgl");
    EXPECT_EQ(redirected.status, 0) << redirected.output;
    std::string expected = shell(bgldump + " --summary P-zeb1.bgl").output;
    for (std::size_t at; (at = expected.find("P-zeb1.bgl")) != std::string::npos;) expected.replace(at, 10, "-");
    EXPECT_EQ(redirected.output, expected);
    const RunResult piped = shell("cat P-zeb1.bgl | " + bgldump + " -");
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.output, "bgldump: cannot read -: it is a pipe, and a BGL file is read by position: give its "
                            "name, or redirect it from a file\n");
}

// A signal while a tool reads ends it with its one line and by that signal,
// so that a shell knows; nothing is written. The tool is seen reading once
// it has taken the first bytes from its pipe.
TEST(ToolSignals, ASignalWhileAToolReadsEndsItByTheSignalWithItsLine) {
    for (const Tool& tool : tools()) {
        if (tool.name == "bgldump") continue;  // it takes no pipe
        SCOPED_TRACE(tool.name);
        TempFolder folder;
        int input[2];
        ASSERT_EQ(::pipe(input), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(input[0], 0);
            ::close(input[1]);
            const int log = ::open(folder.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(log, 2);
            if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
            std::vector<std::string> arguments = {tool.path, "-"};
            arguments.insert(arguments.end(), tool.after_input.begin(), tool.after_input.end());
            std::vector<char*> argv;
            for (std::string& a : arguments) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::alarm(30);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(input[0]);
        ASSERT_EQ(::write(input[1], "[bounds]\n", 9), 9);
        int unread = 9;
        for (int i = 0; i < 2000 && unread > 0; ++i) {
            ::usleep(5000);
            ::ioctl(input[1], FIONREAD, &unread);
        }
        ASSERT_EQ(unread, 0) << "the tool never read";
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(input[1]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        const Bytes said = folder.read("err");
        EXPECT_EQ(std::string(said.begin(), said.end()), tool.name + ": SIGTERM: stopped; nothing was written\n");
        EXPECT_FALSE(folder.exists("out.zeb"));
    }
}

// The tools that read a whole input read at most 512 MiB of it: beyond, by
// its size or by what reading it yields (a file of /proc that never ends,
// which held zebdump until memory ran out), one line and status 2.
TEST(ToolInput, AnInputBeyondTheLimitIsRefusedWithOneLine) {
    TempFolder folder;
    folder.write_text("big", "[[airport]]\n");
    ASSERT_EQ(::truncate(folder.file("big").c_str(), (off_t{512} << 20) + 1), 0);
    ASSERT_EQ(::symlink("/proc/self/pagemap", folder.file("endless").c_str()), 0);
    const std::string line = ": it is longer than the 512 MiB that are read of it\n";
    const struct {
        std::string tool, path;
        std::vector<std::string> arguments;
    } cases[] = {
        {"zebdump", zebdump_path(), {"big"}},
        {"zebpack", zebpack_path(), {"big", "-o", "out.zeb"}},
        {"zebpack", zebpack_path(), {"--check", "big"}},
        {"zebmap", zebmap_path(), {"big", "-o", "m.svg"}},
        {"zebdump", zebdump_path(), {"endless"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {c.path};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const RunResult r = testing::run_program(argv, folder.path());
        EXPECT_EQ(r.status, 2) << c.tool << " " << c.arguments[0];
        EXPECT_EQ(r.output, c.tool + ": cannot read " + (c.arguments[0] == "--check" ? "big" : c.arguments[0]) + line);
    }
    EXPECT_FALSE(folder.exists("out.zeb"));
    EXPECT_FALSE(folder.exists("m.svg"));
}

// A file that calls itself an ordinary empty file but whose read waits for
// data that may never come (/proc/kmsg), and a character device (/dev/kmsg),
// end each tool and zeb2bgl within a few seconds with one line and the
// status of an input that cannot be read, never a wait without end.
TEST(ToolInput, AFileWhoseReadBlocksIsGivenUpWithOneLine) {
    const int probe = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
    if (probe < 0) GTEST_SKIP() << "/proc/kmsg cannot be opened here";
    char byte;
    const bool blocks = ::read(probe, &byte, 1) < 0 && errno == EAGAIN;
    ::close(probe);
    if (!blocks) GTEST_SKIP() << "/proc/kmsg has messages to read here";
    TempFolder folder;
    ASSERT_EQ(::symlink("/proc/kmsg", folder.file("K.zeb").c_str()), 0);
    const std::string waited = ": it gives nothing to read (waited 2 seconds)\n";
    const struct {
        std::vector<std::string> argv;
        int status;
        std::string last_line;
    } cases[] = {
        {{zebdump_path(), "K.zeb"}, 2, "zebdump: cannot read K.zeb" + waited},
        {{zebpack_path(), "K.zeb", "-o", "out.zeb"}, 2, "zebpack: cannot read K.zeb" + waited},
        {{zebmap_path(), "K.zeb", "-o", "m.svg"}, 2, "zebmap: cannot read K.zeb" + waited},
        {{testing::zeb2bgl_path(), "K"}, 2, "K.zeb: cannot be read" + waited},
        {{zebdump_path(), "/dev/kmsg"}, 2, "zebdump: cannot open /dev/kmsg: not an ordinary file\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = testing::run_program(c.argv, folder.path(), 20);
        EXPECT_EQ(r.status, c.status) << c.argv[0] << "\n" << r.output;
        EXPECT_TRUE(r.output.ends_with(c.last_line)) << r.output;
    }
    EXPECT_FALSE(folder.exists("out.zeb"));
    EXPECT_FALSE(folder.exists("m.svg"));
}

// The tools' options, read by getopt_long: "--" ends them, "-o -" is standard
// output, and a repeated, unknown or malformed option is a usage error.
TEST(ToolCommandLine, OptionsAsUnixToolsTakeThem) {
    TempFolder folder;
    write_package_and_text(folder);
    folder.write("-P.zeb", folder.read("P.zeb"));
    const Bytes text = folder.read("P.txt");
    const Tool bgldump = tools()[0], zebdump = tools()[1], zebpack = tools()[2];
    const struct {
        Tool tool;
        std::vector<std::string> arguments;
        int status;
        std::string output;  // empty: not compared
    } cases[] = {
        {zebdump, {"-o", "-", "P.zeb"}, 0, std::string(text.begin(), text.end())},
        {zebdump, {"--", "-P.zeb"}, 0, ""},
        {zebdump, {"-o", "a.txt", "P.zeb", "-o", "b.txt"}, 2, "zebdump: -o given twice\nTry 'zebdump --help'.\n"},
        {zebdump, {"P.zeb", "-o"}, 2, "zebdump: -o needs a file name\nTry 'zebdump --help'.\n"},
        {zebdump, {"P.zeb", "-x"}, 2, "zebdump: unknown option -x\nTry 'zebdump --help'.\n"},
        {zebdump, {"P.zeb", "P.zeb"}, 2, "zebdump: give one package\nTry 'zebdump --help'.\n"},
        {zebpack, {"P.txt", "--output=x"}, 2, "zebpack: unknown option --output\nTry 'zebpack --help'.\n"},
        {zebpack, {"--strict", "P.txt", "--strict", "-o", "x"}, 2, "zebpack: --strict given twice\nTry 'zebpack --help'.\n"},
        {zebpack, {"--check=yes", "P.txt"}, 2, "zebpack: --check takes no value\nTry 'zebpack --help'.\n"},
        {bgldump, {"--summary", "x", "--summary"}, 2, "bgldump: --summary given twice\nTry 'bgldump --help'.\n"},
        {bgldump, {"--", "--summary"}, 2, "bgldump: cannot open --summary: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(folder, c.tool, c.arguments);
        EXPECT_EQ(r.status, c.status) << c.tool.name << " " << ::testing::PrintToString(c.arguments) << "\n" << r.output;
        if (!c.output.empty()) {
            EXPECT_EQ(r.output, c.output) << c.tool.name << " " << ::testing::PrintToString(c.arguments);
        }
    }
    EXPECT_FALSE(folder.exists("-"));
    EXPECT_FALSE(folder.exists("a.txt"));
    EXPECT_FALSE(folder.exists("b.txt"));
    EXPECT_FALSE(folder.exists("x"));
    // The package written to standard output is the package.
    const RunResult packed = testing::run_program(
        {"/bin/sh", "-c", "exec \"$0\" P.txt -o - > out.zeb", zebpack.path}, folder.path());
    EXPECT_EQ(packed.status, 0) << packed.output;
    EXPECT_EQ(folder.read("out.zeb"), folder.read("P.zeb"));
}

// Standard output that cannot be written (a full disk, a closed descriptor):
// one line on standard error and status 2, also for --help and --version
// (all ended with 0, zebdump's text half written on a full disk).
TEST(ToolOutput, StandardOutputThatCannotBeWritten) {
    TempFolder folder;
    write_package_and_text(folder);
    const Tool bgldump = tools()[0], zebdump = tools()[1], zebpack = tools()[2];
    ASSERT_EQ(testing::convert(folder.path(), {"P"}).status, 0);
    const struct {
        Tool tool;
        std::string arguments;
        std::string redirection;
        std::string reason;
    } cases[] = {
        {bgldump, "P-zeb1.bgl P-zeb3.bgl", "> /dev/full", "No space left on device"},
        {bgldump, "--summary P-zeb1.bgl", ">&-", "Bad file descriptor"},
        {bgldump, "--help", "> /dev/full", "No space left on device"},
        {zebpack, "--help", "> /dev/full", "No space left on device"},
        {zebpack, "P.txt -o -", "> /dev/full", "No space left on device"},
        {zebdump, "--version", "> /dev/full", "No space left on device"},
        {zebdump, "P.zeb", "> /dev/full", "No space left on device"},
        {zebdump, "P.zeb -o -", ">&-", "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        const RunResult r = testing::run_program(
            {"/bin/sh", "-c", "exec \"$0\" " + c.arguments + " " + c.redirection, c.tool.path}, folder.path());
        EXPECT_EQ(r.status, 2) << c.tool.name << " " << c.arguments;
        EXPECT_EQ(r.output, c.tool.name + ": cannot write to standard output: " + c.reason + "\n")
            << c.tool.name << " " << c.arguments;
    }
    // A full disk under standard output redirected to a file.
    const RunResult r = testing::run_program({"/bin/sh", "-c", "exec \"$0\" P.zeb > big.txt", zebdump.path},
                                             folder.path(), 20, 1024);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "zebdump: cannot write to standard output: File too large\n");
}

// -o FILE goes through a temporary file beside it, renamed into place once
// every byte is written: a full disk leaves the old file whole (zebpack cut
// it to 1024 bytes) and no temporary behind, with the reason in the line.
TEST(ToolOutput, OutputFilesAreReplacedWhole) {
    TempFolder folder;
    write_package_and_text(folder);
    const Tool zebdump = tools()[1], zebpack = tools()[2];
    folder.write_text("OLD.zeb", std::string(1500, 'p'));
    folder.write_text("OLD.txt", std::string(1500, 't'));
    const Bytes package = folder.read("P.zeb");
    const std::pair<Tool, std::vector<std::string>> writers[] = {{zebpack, {"P.txt", "-o", "OLD.zeb"}},
                                                                 {zebdump, {"P.zeb", "-o", "OLD.txt"}}};
    for (const auto& [tool, arguments] : writers) {
        std::vector<std::string> argv = {tool.path};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const auto before = folder.snapshot();
        const RunResult r = testing::run_program(argv, folder.path(), 20, 1024);
        EXPECT_EQ(r.status, 2) << tool.name;
        EXPECT_EQ(r.output, tool.name + ": " + arguments.back() + ": cannot be written: File too large\n");
        EXPECT_EQ(folder.snapshot(), before) << tool.name;
    }

    // A replaced file keeps its permission bits; a link is replaced, never
    // its target; what is no ordinary file, or is read-only, stays.
    // (its setuid, setgid and sticky bits never are)
    ASSERT_EQ(::chmod(folder.file("OLD.zeb").c_str(), 07640), 0);
    EXPECT_EQ(run(folder, zebpack, {"P.txt", "-o", "OLD.zeb"}).status, 0);
    EXPECT_EQ(folder.read("OLD.zeb"), package);
    struct stat st;
    ASSERT_EQ(::stat(folder.file("OLD.zeb").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    folder.write_text("victim", "mine");
    ASSERT_EQ(::symlink("victim", folder.file("link.zeb").c_str()), 0);
    EXPECT_EQ(run(folder, zebpack, {"P.txt", "-o", "link.zeb"}).status, 0);
    EXPECT_EQ(folder.read("victim"), Bytes({'m', 'i', 'n', 'e'}));
    EXPECT_EQ(folder.read("link.zeb"), package);

    ASSERT_EQ(::mkdir(folder.file("dir.zeb").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(folder.file("pipe.txt").c_str(), 0644), 0);
    folder.write_text("mine.zeb", "protected");
    ASSERT_EQ(::chmod(folder.file("mine.zeb").c_str(), 0444), 0);
    const auto before = folder.snapshot();
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"P.txt", "-o", "dir.zeb"}, "zebpack: dir.zeb: cannot be replaced: it is a folder\n"},
        {{"P.txt", "-o", "mine.zeb"}, "zebpack: mine.zeb: cannot be replaced: it is read-only\n"},
        {{"P.txt", "-o", "pipe.txt"}, "zebpack: pipe.txt: cannot be replaced: it is a pipe\n"},
        {{"P.txt", "-o", "absent/x.zeb"}, "zebpack: absent/: cannot be opened as a folder: No such file or directory\n"},
    };
    for (const auto& [arguments, line] : refused) {
        const RunResult r = run(folder, zebpack, arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.output, line);
    }
    EXPECT_EQ(folder.snapshot(), before);
}

// zebmap reads remove.lst as the converter does: one longer than 16 MiB is
// refused with one line (it ended zebmap with an uncaught exception).
TEST(ToolInput, ZebmapRefusesAnExclusionListBeyondTheLimit) {
    TempFolder folder;
    write_package_and_text(folder);
    folder.write_text("remove.lst", "[S/x]\naA1000\n");
    ASSERT_EQ(::truncate(folder.file("remove.lst").c_str(), (16 << 20) + 1), 0);
    const RunResult r = testing::run_program({zebmap_path(), "P.zeb", "S", "-o", "map.svg"}, folder.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "zebmap: remove.lst: too long: an exclusion list may hold at most 16 MiB\n");
    EXPECT_FALSE(folder.exists("map.svg"));
}

// Memory that runs out (an address space of 30 MiB against a 40 MiB input, or
// a region of 300000 beacons) ends a tool with one line and status 2, as a
// file it cannot read does, never with an abort; the old output stays as it
// was and no temporary is left.
TEST(ToolMemory, MemoryThatRunsOutIsOneLineAndStatus2) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' shadow memory needs an address space without limit";
#endif
    TempFolder folder;
    folder.write_text("big", "");
    ASSERT_EQ(::truncate(folder.file("big").c_str(), off_t{40} << 20), 0);
    std::string beacons = "I\n810 Version - many beacons\n";
    for (int i = 0; i < 300000; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "2 %.5f %.5f 0 %d 50 0.0 %05d BEACON %d NDB\n", 10 + i * 1e-5, 20 + i * 1e-5,
                      200 + i / 100000, i % 100000, i);
        beacons += line;
    }
    folder.write_text("many.nav.dat", beacons);
    const struct {
        std::string tool, path, input, output;
    } cases[] = {{"zebdump", zebdump_path(), "big", "out.txt"},
                 {"zebpack", zebpack_path(), "big", "out.zeb"},
                 {"zebmap", zebmap_path(), "big", "out.svg"},
                 {"zebimport", ZEB_ZEBIMPORT, "many.nav.dat", "out.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        folder.write_text(c.output, "old");
        const auto before = folder.snapshot();
        const RunResult r = testing::run_program(
            {"/bin/sh", "-c", "ulimit -v 30720 && exec \"$@\"", "sh", c.path, c.input, "-o", c.output}, folder.path());
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_EQ(r.output, c.tool + ": ran out of memory; nothing was written\n");
        EXPECT_EQ(folder.snapshot(), before);
    }
    // zebimport at every limit from too small to start to enough: the
    // compressed-input layer's memory too ("cannot read FILE: out of memory"
    // was its own words).
    folder.write_text("one.nav.dat", "I\n810 Version - one\n2 10.0 20.0 0 200 50 0.0 00001 BEACON 1 NDB\n");
    int refused = 0, written = 0;
    for (int kib = 4000; kib <= 20000; kib += 250) {
        SCOPED_TRACE(kib);
        const RunResult r = testing::run_program({"/bin/sh", "-c", "ulimit -v \"$1\" && shift && exec \"$@\"", "sh",
                                                  std::to_string(kib), ZEB_ZEBIMPORT, "one.nav.dat", "-o", "one.txt"},
                                                 folder.path());
        if (r.status == 127) continue;  // too little for the system to start it
        if (r.status == 0) {
            ++written;
            continue;
        }
        ++refused;
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_EQ(r.output, "zebimport: ran out of memory; nothing was written\n");
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(written, 0);
}

// A ToolError thrown anywhere in a run ends it in run_guarded: what standard
// output holds comes first, then the line in its form, and the status; a
// policy gives every error one status and shows its line safely.
TEST(ToolErrors, AnErrorEndsTheRunWithItsLineAfterWhatWasWritten) {
    using Line = tools::ToolError::Line;
    const struct {
        const char* what;
        tools::ToolError error;
        tools::ErrorPolicy policy;
        std::string says;
        int status;
    } cases[] = {
        {"after the tool's name", tools::ToolError(3, "too many"), {}, "tool: too many\n", 3},
        {"naming its own place", tools::ToolError(1, "F.txt:2: wrong", Line::own_place), {}, "F.txt:2: wrong\n", 1},
        {"told already", tools::ToolError(2, "", Line::told), {}, "", 2},
        {"by a policy", tools::ToolError(1, "F.txt:2: \x1b[31m", Line::own_place), {2, true},
         "tool: F.txt:2: ?[31m\n", 2},
        // A line quoted from a file keeps its line ends and tabs, and shows
        // any other control or broken UTF-8 as "?", in either form.
        {"quoting a file", tools::ToolError(1, "F.txt:1: bad\n 1 | \tx = \"\x1b[2J\xff\"\n   |  ^", Line::own_place), {},
         "F.txt:1: bad\n 1 | \tx = \"?[2J?\"\n   |  ^\n", 1},
        {"quoting after the name", tools::ToolError(2, "a.csv:3: \x9b\x07", Line::after_tool_name), {},
         "tool: a.csv:3: ??\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int log = ::open(folder.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(log, 1);
            ::dup2(log, 2);
            const int status = tools::run_guarded(
                "tool",
                [&]() -> int {
                    std::fputs("listed so far\n", stdout);
                    throw c.error;
                },
                "nothing was written", c.policy);
            std::fflush(stdout);
            ::_exit(status);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const Bytes log = folder.read("log");
        EXPECT_EQ(std::string(log.begin(), log.end()), "listed so far\n" + c.says);
    }
}

}  // namespace
}  // namespace zeb::tools_test
