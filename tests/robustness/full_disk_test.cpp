// A disk that fills up: zeb2bgl runs under a limit on the size of any file
// it writes, at every limit from 0 to the size of its largest file (a dense
// sample for larger outputs), so that each BGL file and each filling of the
// scratch file is the one that meets the full disk at some limit. The run
// ends with status 3 and one line naming a file of the stage that met the
// limit; the folder is then exactly as it was, an earlier installation's
// files included: nothing partial, nothing new, no temporary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sys/stat.h>

#include "converter/driver/zeb2bgl.hpp"
#include "tests/robustness/converter_runs.hpp"
#include "tests/robustness/feature_packages.hpp"
#include "tests/robustness/feature_test_name.hpp"
#include "tests/robustness/recording_folder.hpp"

namespace zeb::robustness {
namespace {

using testing::TempFolder;

constexpr std::uint64_t kEveryLimitUpTo = 1024;
constexpr const char* kScratchData = "scratch data in the current folder";

std::vector<std::string> arguments_of(const FeaturePackage& feature) {
    std::vector<std::string> arguments = {"F"};
    arguments.insert(arguments.end(), feature.sections.begin(), feature.sections.end());
    return arguments;
}

// The same conversion in memory, with its history.
void record(const FeaturePackage& feature, RecordingFolder& folder) {
    TempFolder lists;
    lists.write_text("remove.lst", feature.exclusion_list);
    std::vector<std::string> command_line = arguments_of(feature);
    command_line.insert(command_line.begin(), "zeb2bgl");
    const ExclusionLists exclusions = load_exclusion_lists(lists.file("remove.lst"), command_line);
    const Bytes bytes = feature.package.bytes();
    BinaryReader reader(bytes);
    NullConsole quiet;
    Conversion c(reader, exclusions, folder, quiet, quiet, "F");
    run_passes(c);
}

std::vector<std::uint64_t> limits(const std::vector<Growth>& growths, std::uint64_t largest) {
    // Every limit, or for larger outputs those up to just past the first
    // header, about 300 between and those around each size a file reached.
    std::set<std::uint64_t> chosen;
    const std::uint64_t stride = largest <= kEveryLimitUpTo ? 1 : largest / 300 + 1;
    for (std::uint64_t l = 0; l <= largest; ++l) {
        if (l <= 130 || l % stride == 0) chosen.insert(l);
    }
    for (const Growth& g : growths) {
        for (std::uint64_t d = 0; d <= 4; ++d)
            if (g.size + d >= 2 && g.size + d - 2 <= largest) chosen.insert(g.size + d - 2);
    }
    return {chosen.begin(), chosen.end()};
}

class FullDisk : public ::testing::TestWithParam<FeaturePackage> {};

TEST_P(FullDisk, EndsWithStatus3AndLeavesOnlyCompleteFiles) {
    const FeaturePackage& feature = GetParam();
    RecordingFolder history;
    record(feature, history);
    ASSERT_EQ(history.finishes().size(), 4u);
    std::vector<std::uint64_t> stage_largest(5, 0);
    for (const Growth& g : history.growths())
        stage_largest[static_cast<std::size_t>(g.stage)] = std::max(stage_largest[static_cast<std::size_t>(g.stage)], g.size);
    const std::uint64_t largest = *std::max_element(stage_largest.begin(), stage_largest.end());

    TempFolder normal_folder;
    feature.package.write(normal_folder.file("F.zeb"));
    if (!feature.exclusion_list.empty()) normal_folder.write_text("remove.lst", feature.exclusion_list);
    const testing::RunResult normal = convert(normal_folder.path(), arguments_of(feature));
    ASSERT_EQ(normal.status, 0) << normal.output;

    std::set<std::string> named;
    for (std::uint64_t limit : limits(history.growths(), largest)) {
        SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
        TempFolder folder;
        feature.package.write(folder.file("F.zeb"));
        if (!feature.exclusion_list.empty()) folder.write_text("remove.lst", feature.exclusion_list);
        folder.write_text("F-zeb2.bgl", "old");
        if (limit % 2 == 0) {  // an earlier installation, or none
            for (const char* name : {"F-zeb1.bgl", "F-zeb3.bgl", "F-zeb4.bgl"}) folder.write_text(name, "old");
        }
        const auto before = folder.snapshot();
        const testing::RunResult r = convert(folder.path(), arguments_of(feature), limit);
        auto after = folder.snapshot();
        ASSERT_TRUE(temporaries(after).empty());
        if (limit >= largest) {
            // The final step's journal, a few hundred bytes, may be larger
            // than every output: its failure too leaves the folder as it was.
            if (r.status == 3 && r.output.ends_with("$zebstep.jnl: cannot be written: File too large\n")) {
                EXPECT_EQ(after, before);
                continue;
            }
            EXPECT_EQ(r.status, 0) << r.output;
            continue;
        }

        // The first stage that grew a file beyond the limit fails.
        int stage = 0;
        while (stage_largest[static_cast<std::size_t>(stage)] <= limit) ++stage;
        ASSERT_EQ(r.status, 3) << r.output;
        ASSERT_FALSE(r.output.empty());
        const std::size_t line_start = r.output.rfind('\n', r.output.size() - 2) + 1;
        const std::string line = r.output.substr(line_start);
        EXPECT_EQ(normal.output.compare(0, line_start, r.output, 0, line_start), 0) << r.output;
        const std::string name = line.substr(0, line.find(": "));
        EXPECT_EQ(line, name + ": cannot be written: File too large\n");
        // The scratch data is no file of a name: "$temp.fil" is only made
        // (empty) at the end.
        const std::string recorded = name == kScratchData ? "$temp.fil" : name;
        bool grew_there = false;
        for (const Growth& g : history.growths())
            grew_there = grew_there || (g.stage == stage && g.name == recorded && g.size > limit);
        EXPECT_TRUE(grew_there) << name << " is no file that stage " << stage << " grew beyond the limit";
        named.insert(name);

        EXPECT_EQ(after, before);
    }
    if (feature.name == "full") {
        EXPECT_EQ(named, (std::set<std::string>{kScratchData, "F-zeb1.bgl", "F-zeb3.bgl", "F-zeb4.bgl"}));
    }
}

// A file that cannot be put in place, a folder standing where it goes (a
// trick that works for every user, root included), is found by the checking
// run: status 3, the table's line or one line naming it, the folder as it
// was. A folder named like the old fixed temporary is no obstacle.
TEST(BlockedFile, EndsTheRunWithStatus3AndOneLineNamingIt) {
    struct Case {
        const char* folder;  // in the way
        const char* line;
        std::vector<std::string> complete;  // the BGL files left
    };
    const Case cases[] = {
        {"$temp.fil", "$temp.fil: is a folder, not an ordinary file\n", {}},
        {"F-zeb1.bgl", "unable to open F-zeb1.bgl for reading\n", {}},
        {"F-ZEB3.BGL", "F-zeb3.bgl: cannot be replaced: F-ZEB3.BGL is a folder\n", {}},
        {"F-zeb4.bgl", "F-zeb4.bgl: cannot be replaced: it is a folder\n", {}},
        {"F-zeb4.bgl.tmp", nullptr, {"F-zeb1.bgl", "F-zeb3.bgl", "F-zeb4.bgl", "$temp.fil"}},
    };
    const FeaturePackage full = feature_packages().back();
    TempFolder reference;
    full.package.write(reference.file("F.zeb"));
    reference.write_text("remove.lst", full.exclusion_list);
    ASSERT_EQ(convert(reference.path(), arguments_of(full)).status, 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        TempFolder folder;
        full.package.write(folder.file("F.zeb"));
        folder.write_text("remove.lst", full.exclusion_list);
        ASSERT_EQ(::mkdir(folder.file(c.folder).c_str(), 0755), 0);
        const testing::RunResult r = convert(folder.path(), arguments_of(full));
        if (c.line) {
            EXPECT_EQ(r.status, 3);
            EXPECT_TRUE(ends_with_one_line(r.output, "F", c.line)) << r.output;
            EXPECT_EQ(r.output.substr(r.output.size() - std::strlen(c.line)), c.line) << r.output;
        } else {
            EXPECT_EQ(r.status, 0) << r.output;
        }
        auto files = folder.snapshot();
        EXPECT_TRUE(temporaries(files).empty());
        files.erase("F.zeb");
        files.erase("remove.lst");
        std::map<std::string, Bytes> expected;
        for (const std::string& name : c.complete) expected[name] = reference.read(name);
        EXPECT_EQ(files, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFeature, FullDisk, ::testing::ValuesIn(feature_packages()), feature_test_name);

}  // namespace
}  // namespace zeb::robustness
