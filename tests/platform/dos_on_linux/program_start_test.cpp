#include "platform/dos_on_linux/program_start.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/test_support.hpp"

namespace zeb::dos {
namespace {

void write_script(const testing::TempFolder& folder, const std::string& name, const std::string& body) {
    folder.write_text(name, "#!/bin/sh\n" + body);
    ::chmod(folder.file(name).c_str(), 0755);
}

TEST(ProgramStart, FindsTheProgramBesideItselfFirstThenOnAbsolutePathEntries) {
    testing::TempFolder own, first, second;
    write_script(second, "zeb2bgl", "exit 0\n");
    write_script(first, "zeb2bgl", "exit 0\n");
    first.write_text("plain", "not executable");
    write_script(own, "zeb2bgl", "exit 0\n");
    const std::string path = first.path() + ":" + second.path();

    EXPECT_EQ(find_program("zeb2bgl", own.path(), path), own.file("zeb2bgl"));
    EXPECT_EQ(find_program("zeb2bgl", "", path), first.file("zeb2bgl"));
    EXPECT_EQ(find_program("zeb2bgl", "", "::" + second.path()), second.file("zeb2bgl"));
    EXPECT_EQ(find_program("plain", "", path), std::nullopt);
    EXPECT_EQ(find_program("missing", own.path(), path), std::nullopt);
}

TEST(ProgramStart, NeverTakesTheProgramFromTheCurrentFolder) {
    testing::TempFolder scenery;
    write_script(scenery, "zeb2bgl", "exit 0\n");
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(scenery.path().c_str()), 0);
    // Empty and relative entries both name the current folder.
    const auto found = find_program("zeb2bgl", "", ":.:./:" + std::string("bin"));
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_EQ(found, std::nullopt);
}

TEST(ProgramStart, SaysWhichFoldersOfThePathItSearches) {
    // The absolute ones, in order; empty and relative entries are not.
    EXPECT_EQ(searched_folders("/usr/local/bin::bin:/usr/bin:./x:/bin"), "/usr/local/bin:/usr/bin:/bin");
    EXPECT_EQ(searched_folders(":.:rel"), "");
    EXPECT_EQ(searched_folders("/only"), "/only");
    EXPECT_EQ(searched_folders(""), "");
}

TEST(ProgramStart, KnowsTheFolderOfItsOwnExecutable) {
    const std::string folder = own_executable_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    struct stat st;
    EXPECT_EQ(::stat((folder + "/dos_platform_tests").c_str(), &st), 0) << folder;
}

TEST(ProgramStart, PassesTheArgumentsUnchangedWithoutAShellAndWaits) {
    testing::TempFolder folder;
    write_script(folder, "record", "for a in \"$0\" \"$@\"; do printf '<%s>' \"$a\"; done > \"$(dirname \"$0\")/args\"\nexit 3\n");
    const auto status = spawn_and_wait(folder.file("record"),
                                       {folder.file("record"), "bay", "EUR", "two words", "", "$HOME;*"});
    EXPECT_EQ(status, 3);
    const Bytes args = folder.read("args");  // there when the call returns: it waited
    EXPECT_EQ(std::string(args.begin(), args.end()),
              "<" + folder.file("record") + "><bay><EUR><two words><><$HOME;*>");
}

TEST(ProgramStart, TellsWhenAProgramCannotBeStartedOrWasKilled) {
    testing::TempFolder folder;
    EXPECT_EQ(spawn_and_wait(folder.file("missing"), {"missing"}), std::nullopt);
    write_script(folder, "killed", "kill -9 $$\n");
    EXPECT_EQ(spawn_and_wait(folder.file("killed"), {"killed"}), 128 + 9);
}

// The summary names the reason a run gives last: its final line that is no
// warning, and every warning (a line that begins with the prefix, on either
// output) in order.
TEST(ProgramStart, AWatchedRunKeepsItsLastOutputLineAndAllItsWarnings) {
    testing::TempFolder folder;
    write_script(folder, "report",
                 "echo 'Installing P'\necho 'p: first warning' >&2\necho 'P.zeb: the last line'\n"
                 "echo 'p: second warning'\necho 'a stray line' >&2\necho 'p: third' >&2\necho\nexit 4\n");
    const WatchedRun run = run_and_watch(folder.file("report"), {"report"}, "p: ");
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.last_output_line, "a stray line");
    EXPECT_EQ(run.warning_lines, (std::vector<std::string>{"p: first warning", "p: second warning", "p: third"}));
    EXPECT_EQ(run.last_warning_line, "p: third");
}

}  // namespace
}  // namespace zeb::dos
