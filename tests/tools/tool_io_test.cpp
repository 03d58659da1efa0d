// What bgldump, zebdump and zebpack read and write: only ordinary files,
// never waiting on a pipe; outputs that cannot be written; the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
}  // namespace zeb::tools_test
