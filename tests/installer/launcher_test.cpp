#include "installer/launcher.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/text.hpp"

namespace zeb::installer {
namespace {

using Argv = std::vector<std::string>;

TEST(Launcher, BuildsOneVectorPerSelectedPackageWithTheSelectedSectionNames) {
    Tables tables;
    tables.packages = {{"bay", true}, {"Skip", false}, {"LakeTahoeAndSierra", true}};
    tables.sections = {{"EUR", "Europe", true, {}}, {"USA", "United States", false, {}}, {"two words", "Spaced", true, {}}};
    EXPECT_EQ(converter_runs(tables), (std::vector<Argv>{
                                          {"zeb2bgl", "bay", "EUR", "two words"},
                                          {"zeb2bgl", "LakeTahoeAndSierra", "EUR", "two words"},
                                      }));
}

TEST(Launcher, PassesEverySelectedSectionWithNoLimitOfEighteen) {
    Tables tables;
    tables.packages = {{"bay", true}};
    for (int i = 0; i < 45; ++i) tables.sections.push_back({format("SECTION%02d", i), "d", true, {}});
    const auto runs = converter_runs(tables);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 47u);
    EXPECT_EQ(runs[0][46], "SECTION44");
}

TEST(Launcher, PrintsItsLineAndRunsTheConverterInTableOrder) {
    Tables tables;
    tables.packages = {{"a", true}, {"b", false}, {"c", true}};
    std::ostringstream out, err;
    std::vector<Argv> started;
    Converter converter{[&](const Argv& argv) {
        EXPECT_EQ(out.str(), "Installing ZEB packages\n");  // printed before the first run
        started.push_back(argv);
        return RunResult{0, 0, "", "", {}};
    }, std::nullopt};
    const auto results = install_selected(tables, out, err, converter);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].package, "c");
    EXPECT_TRUE(results[1].installed());
    EXPECT_EQ(started, (std::vector<Argv>{{"zeb2bgl", "a"}, {"zeb2bgl", "c"}}));
}

TEST(Launcher, WithNoPackageSelectedPrintsItsLineAndStartsNothing) {
    Tables tables;
    tables.packages = {{"a", false}};
    tables.sections = {{"EUR", "Europe", true, {}}};
    std::ostringstream out, err;
    int runs = 0;
    const auto results = install_selected(tables, out, err, Converter{[&](const Argv&) {
        ++runs;
        return RunResult{};
    }, std::nullopt});
    EXPECT_EQ(out.str(), "Installing ZEB packages\n");
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(results.empty());
}

TEST(Launcher, TheSummaryGivesTheLastReasonARunGave) {
    const struct {
        RunResult run;
        std::string line;
    } cases[] = {
        {{3, 0, "", "T.zeb: the last output line", {"first warning", "last warning"}},
         "  T: not installed, status 3: T.zeb: the last output line\n    first warning\n    last warning\n"},
        // An interrupt is said as such, and the summary starts a line of
        // its own after the terminal's "^C".
        {{std::nullopt, SIGINT, "", "", {"first warning", "zeb2bgl: SIGINT: stopped"}},
         "  T: not installed, interrupted\n    first warning\n    zeb2bgl: SIGINT: stopped\n"},
        {{5, 0, "", "", {}}, "  T: not installed, status 5: no reason given\n"},
        {{std::nullopt, 9, "", "Installing T", {}}, "  T: not installed, zeb2bgl was ended by signal 9 (Killed)\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(print_summary({PackageResult{"T", c.run}}, out), 1);
        const bool interrupted = c.line.find("interrupted") != std::string::npos;
        EXPECT_EQ(out.str(), (interrupted ? "\nSummary: 0 of 1 package installed\n" : "Summary: 0 of 1 package installed\n") +
                                 c.line);
    }
}

// A signal that came once the converter's files were in place ended its
// run, and the package counts as installed, the signal named.
TEST(Launcher, APackageWhoseRunASignalEndedOnceItsFilesWereInPlaceIsInstalled) {
    RunResult late{std::nullopt, SIGTERM, "", "3 ATIS entries", {}};
    late.late_signal = SIGTERM;
    std::ostringstream out;
    EXPECT_EQ(print_summary({PackageResult{"T", late}}, out), 0);
    EXPECT_EQ(out.str(), "\nSummary: 1 of 1 package installed\n  T: installed (SIGTERM came after the files were in place)\n");
}

}  // namespace
}  // namespace zeb::installer
