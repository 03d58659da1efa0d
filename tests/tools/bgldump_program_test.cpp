// The built bgldump and the sample script: exit statuses, the problem lines
// on the terminal, the Unix options, and the README's first command.
#include <gtest/gtest.h>

#include "platform/version.hpp"
#include "tests/support/test_support.hpp"
#include "tests/tools/converted_files.hpp"

namespace zeb::tools_test {
namespace {

using testing::RunResult;
using testing::TempFolder;

RunResult bgldump(const TempFolder& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {bgldump_path()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testing::run_program(argv, folder.path());
}

pkg::Package one_airport() {
    pkg::Package p;
    pkg::Airport a;
    a.ident = "KSFO ";
    p.airports = {a};
    return p;
}

TEST(BgldumpProgram, ExitStatusSaysWhetherEveryFileChecksClean) {
    TempFolder folder;
    const ConvertedFiles f = convert(one_airport());
    folder.write("A-zeb1.bgl", f.zeb1);
    folder.write("A-zeb3.bgl", f.zeb3);
    folder.write("B-zeb1.bgl", with_u32_moved(f.zeb1, 128 + 5, 1));

    const RunResult whole = bgldump(folder, {"--summary", "A-zeb1.bgl", "A-zeb3.bgl"});
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.output,
              "A-zeb1.bgl: file 1 (airports and scenery objects), 164 bytes\n"
              "  airport section at 128: 1 band, 1 airport\n"
              "A-zeb3.bgl: file 3 (VORs, NDBs and point records), 134 bytes\n"
              "  VOR section at 128: 1 frequency table entry\n");

    const RunResult damaged = bgldump(folder, {"A-zeb1.bgl", "B-zeb1.bgl"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.output.find("B-zeb1.bgl: offset 128: band 1 of the airport section: its offset 11 points at 139, "
                                  "but the band's first record starts at 138\n"),
              std::string::npos)
        << damaged.output;
    EXPECT_EQ(damaged.output.find("A-zeb1.bgl: offset"), std::string::npos) << damaged.output;

    const RunResult missing = bgldump(folder, {"C-zeb1.bgl"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.output, "bgldump: cannot open C-zeb1.bgl: No such file or directory\n");
    // A file that cannot be read outweighs a damaged one, in either order.
    for (const auto& files : {std::vector<std::string>{"C-zeb1.bgl", "B-zeb1.bgl"}, {"B-zeb1.bgl", "C-zeb1.bgl"}})
        EXPECT_EQ(bgldump(folder, files).status, 2) << files[0];
}

TEST(BgldumpProgram, UnixOptions) {
    TempFolder folder;
    const RunResult help = bgldump(folder, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Usage: bgldump [--summary] FILE.bgl ...\n", 0), 0u) << help.output;
    const RunResult version = bgldump(folder, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "bgldump " ZEB_VERSION "\n");
    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{{}, {"--sumary", "x.bgl"}}) {
        const RunResult r = bgldump(folder, wrong);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.output.find("Try 'bgldump --help'.\n"), std::string::npos) << r.output;
    }
}

// The README's quick start ends in examples/convert-sample.sh: it packs the
// sample's text, converts it leaving out the section BAYAREA, and shows the
// summary of every file.
TEST(SampleScript, ConvertsTheBayAreaAndShowsTheSummary) {
    TempFolder work;
    const std::string bin = bgldump_path().substr(0, bgldump_path().rfind('/'));
    const RunResult r =
        testing::run_program({"/usr/bin/env", "ZEB_BIN=" + bin, "ZEB_SAMPLE_DIR=" + work.path() + "/sample",
                              ZEB_EXAMPLES "/convert-sample.sh"},
                             work.path());
    ASSERT_EQ(r.status, 0) << r.output;
    // Five airports, KSFO and KOAK left out; six VORs, SFO left out, each on
    // its own frequency; two NDBs, HWD left out; the frequency table runs
    // from 113.70 to 116.80 MHz.
    for (const char* line :
         {"Excluding APT: KSFO \n", "Processed 5 Airports, Excluded 2\n", "Processed 6 VORs, Excluded 1\n",
          "Processed 2 NDBs, Excluded 1\n", "  airport section at 128: 1 band, 3 airports, 4 runways\n",
          "  VOR section at 128: 63 frequency table entries, 5 VOR blocks, 5 bands, 5 VORs, 5 short "
          "VOR records\n",
          "  NDB section at 718: 1 band, 1 NDB\n", "  geo-area section at 128: 1 geo area, 3 entries\n",
          "  ATIS section at 345: 1 band, 3 ATIS entries\n"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
    EXPECT_TRUE(work.exists("sample/SAMPLE-zeb4.bgl"));
}

}  // namespace
}  // namespace zeb::tools_test
