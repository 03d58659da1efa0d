// The built zebdump and zebpack: a package to text and back through files,
// a damaged package, a text with a mistake, and the Unix options.
#include <gtest/gtest.h>

#include "platform/version.hpp"
#include "tests/support/test_support.hpp"
#include "tests/tools/converted_files.hpp"

namespace zeb::tools_test {
namespace {

using testing::RunResult;
using testing::TempFolder;

pkg::Package two_airports() {
    pkg::Package p;
    p.airports.resize(2);
    p.airports[0].ident = "KSFO ";
    p.airports[1].ident = "KOAK ";
    return p;
}

TEST(PackageTextPrograms, PackageToTextAndBackThroughFiles) {
    TempFolder folder;
    const Bytes package = two_airports().bytes();
    folder.write("P.zeb", package);
    const RunResult dumped = run_tool(folder, zebdump_path(), {"P.zeb", "-o", "P.txt"});
    EXPECT_EQ(dumped.status, 0);
    EXPECT_EQ(dumped.output, "");
    const RunResult packed = run_tool(folder, zebpack_path(), {"P.txt", "-o", "Q.zeb"});
    EXPECT_EQ(packed.status, 0) << packed.output;
    EXPECT_EQ(folder.read("Q.zeb"), package);
    // Without -o the text goes to standard output.
    const Bytes text = folder.read("P.txt");
    EXPECT_EQ(run_tool(folder, zebdump_path(), {"P.zeb"}).output, std::string(text.begin(), text.end()));
}

// --raw on the command line writes every field as the package holds it, in
// the text that packs back to the same package; without it, in its unit.
TEST(PackageTextPrograms, RawWritesThePackagesOwnValues) {
    TempFolder folder;
    pkg::Package p = two_airports();
    p.airports[0].latitude = 4171234;  // 37.535° north
    const Bytes package = p.bytes();
    folder.write("P.zeb", package);
    const RunResult raw = run_tool(folder, zebdump_path(), {"--raw", "P.zeb", "-o", "R.txt"});
    EXPECT_EQ(raw.status, 0) << raw.output;
    const RunResult units = run_tool(folder, zebdump_path(), {"P.zeb"});
    const Bytes raw_text = folder.read("R.txt");
    const std::string raw_lines(raw_text.begin(), raw_text.end());
    EXPECT_NE(raw_lines.find("\nlatitude = 4171234   "), std::string::npos) << raw_lines;
    EXPECT_EQ(raw_lines.find("degrees north"), std::string::npos) << raw_lines;
    EXPECT_NE(units.output.find("\nlatitude = 37.5"), std::string::npos) << units.output;
    EXPECT_EQ(run_tool(folder, zebpack_path(), {"R.txt", "-o", "Q.zeb"}).status, 0);
    EXPECT_EQ(folder.read("Q.zeb"), package);
}

TEST(PackageTextPrograms, ADamagedPackageIsDumpedWhole) {
    TempFolder folder;
    Bytes package = two_airports().bytes();
    package.resize(16 + 2 + 18 + 5);
    folder.write("P.zeb", package);
    const RunResult dumped = run_tool(folder, zebdump_path(), {"P.zeb", "-o", "P.txt"});
    EXPECT_EQ(dumped.status, 1);
    EXPECT_EQ(dumped.output,
              "zebdump: P.zeb: damaged package: airport section, record 2: the file ends inside it\n");
    EXPECT_EQ(run_tool(folder, zebpack_path(), {"P.txt", "-o", "Q.zeb"}).status, 0);
    EXPECT_EQ(folder.read("Q.zeb"), package);
}

TEST(PackageTextPrograms, ATextWithAMistakeMakesNoPackage) {
    TempFolder folder;
    folder.write_text("P.txt", "[[airport]]\nident = \"KSFO \"\n\n[[vor]]\nfrequency = \"high\"\n");
    const RunResult packed = run_tool(folder, zebpack_path(), {"P.txt", "-o", "P.zeb"});
    EXPECT_EQ(packed.status, 1);
    EXPECT_EQ(packed.output, "P.txt:5: VOR 1, field frequency: expected an integer, found a string\n");
    EXPECT_FALSE(folder.exists("P.zeb"));
}

TEST(PackageTextPrograms, UnixOptionsAndUsage) {
    TempFolder folder;
    for (const auto& [program, name] :
         {std::pair{zebdump_path(), std::string("zebdump")}, std::pair{zebpack_path(), std::string("zebpack")}}) {
        const RunResult help = run_tool(folder, program, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.output.rfind("Usage: " + name + " ", 0), 0u) << help.output;
        EXPECT_EQ(run_tool(folder, program, {"--version"}).output, name + " " ZEB_VERSION "\n");
        const RunResult none = run_tool(folder, program, {});
        EXPECT_EQ(none.status, 2);
        EXPECT_NE(none.output.find("Try '" + name + " --help'."), std::string::npos) << none.output;
        EXPECT_EQ(run_tool(folder, program, {"absent", "-o", "x"}).status, 2);
    }
    folder.write_text("P.txt", "");
    const RunResult no_output = run_tool(folder, zebpack_path(), {"P.txt"});
    EXPECT_EQ(no_output.status, 2);
    EXPECT_EQ(no_output.output, "zebpack: no package named (-o PACKAGE.zeb)\nTry 'zebpack --help'.\n");
}

}  // namespace
}  // namespace zeb::tools_test
