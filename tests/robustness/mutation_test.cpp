// Every feature package damaged at random, 100 times each with a fixed seed,
// in under 1% of its bytes (at least one byte): the converter either
// converts, refuses the package with one line and leaves the folder as it
// was, or stops at the object grid's limit with status 5; it never crashes,
// hangs or leaves a partial file. Each damaged image is written to
// "damaged-FEATURE.zeb" in the test's folder before it is converted; an image
// that fails is kept as "damaged-FEATURE-N.zeb" to replay.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

#include "tests/robustness/converter_runs.hpp"
#include "tests/robustness/feature_packages.hpp"
#include "tests/robustness/feature_test_name.hpp"

namespace zeb::robustness {
namespace {

using testing::TempFolder;

constexpr int kDamagedImages = 100;
constexpr std::uint32_t kSeed = 20240613;

Bytes damaged(const Bytes& original, std::mt19937& random) {
    Bytes image = original;
    const std::size_t most = std::max<std::size_t>(1, (image.size() - 1) / 100);
    const std::size_t count = 1 + random() % most;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = random() % image.size();
        image[at] = static_cast<std::uint8_t>(image[at] ^ (1 + random() % 255));
    }
    return image;
}

std::vector<std::string> with_sections(const FeaturePackage& feature, std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), feature.sections.begin(), feature.sections.end());
    return arguments;
}

std::uint16_t u16_at(const Bytes& b, std::size_t offset) { return b.size() >= offset + 2 ? load_u16le(b.data() + offset) : 0; }
std::uint32_t u32_at(const Bytes& b, std::size_t offset) { return b.size() >= offset + 4 ? load_u32le(b.data() + offset) : 0; }

// Checks one run on a damaged image, whose exit status it gives; the
// failures name the image.
void check_run(const FeaturePackage& feature, const TempFolder& folder, const std::string& image_name, int& status) {
    SCOPED_TRACE("damaged image " + image_name);
    const auto before = folder.snapshot();
    const testing::RunResult dry = convert(folder.path(), with_sections(feature, {"--dry-run", "F"}));
    const testing::RunResult run = convert(folder.path(), with_sections(feature, {"F"}));
    status = run.status;
    const auto after = folder.snapshot();
    EXPECT_TRUE(temporaries(after).empty());

    switch (run.status) {
        case 4:
            EXPECT_TRUE(ends_with_one_line(run.output, "F", "F.zeb: damaged package: ")) << run.output;
            EXPECT_EQ(after, before);
            EXPECT_EQ(dry.status, 4);
            break;
        case 0: {
            ASSERT_EQ(dry.status, 0) << dry.output;
            const auto sizes = dry_run_sizes(dry.output);
            const char* const names[] = {"F-zeb1.bgl", "F-zeb3.bgl", "F-zeb4.bgl"};
            for (int i = 0; i < 3; ++i) {
                ASSERT_EQ(after.count(names[i]), 1u) << names[i];
                const Bytes& file = after.at(names[i]);
                EXPECT_EQ(file.size(), sizes.count(names[i]) ? sizes.at(names[i]) : 0) << names[i];
                EXPECT_EQ(u16_at(file, 0), i == 0 ? 1 : i + 2) << names[i];
            }
            EXPECT_LE(u32_at(after.at("F-zeb1.bgl"), 46), after.at("F-zeb1.bgl").size());
            EXPECT_EQ(after.count("F-zeb2.bgl"), 0u);
            EXPECT_TRUE(after.at("$temp.fil").empty());
            break;
        }
        case 5: {
            // The airports and the beacon file are written, the objects,
            // geographic areas and ATIS are not.
            std::string last = run.output.substr(run.output.rfind('\n', run.output.size() - 2) + 1);
            last = last.substr(last.rfind('\b') + 1);  // after the spinner
            EXPECT_EQ(last, "Ran out of Type 16 space\n") << run.output;
            EXPECT_EQ(dry.status, 5);
            ASSERT_EQ(after.count("F-zeb1.bgl"), 1u);
            ASSERT_EQ(after.count("F-zeb3.bgl"), 1u);
            EXPECT_EQ(u32_at(after.at("F-zeb1.bgl"), 46), 0u);
            EXPECT_EQ(u16_at(after.at("F-zeb3.bgl"), 0), 3);
            EXPECT_EQ(after.count("F-zeb4.bgl"), 0u);
            EXPECT_EQ(after.at("F-zeb2.bgl"), before.at("F-zeb2.bgl"));
            break;
        }
        default:
            ADD_FAILURE() << "status " << run.status << (run.status == kHung ? " (hung)" : "") << "\n" << run.output;
    }
}

class MutatedPackage : public ::testing::TestWithParam<FeaturePackage> {};

TEST_P(MutatedPackage, ConvertsOrIsRefusedAndNeverLeavesAPartialFile) {
    const FeaturePackage& feature = GetParam();
    const Bytes original = feature.package.bytes();
    std::mt19937 random(kSeed);
    const std::string replay = "damaged-" + feature.name + ".zeb";
    std::map<int, int> statuses;
    for (int n = 0; n < kDamagedImages; ++n) {
        const Bytes image = damaged(original, random);
        pkg::write_file(replay, image);

        TempFolder folder;
        folder.write("F.zeb", image);
        if (!feature.exclusion_list.empty()) folder.write_text("remove.lst", feature.exclusion_list);
        folder.write_text("F-zeb1.bgl", "an earlier installation");
        folder.write_text("F-zeb2.bgl", "an earlier installation");
        const int parts_before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        int status = -1;
        check_run(feature, folder, std::to_string(n), status);
        ++statuses[status];
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != parts_before) {
            const std::string kept = "damaged-" + feature.name + "-" + std::to_string(n) + ".zeb";
            pkg::write_file(kept, image);
            ADD_FAILURE() << "kept as " << kept;
        }
    }
    std::remove(replay.c_str());
    // The damage reaches both outcomes: the images are really converted.
    EXPECT_GT(statuses[0], 0);
    EXPECT_GT(statuses[4], 0);
    std::printf("%s: %d converted, %d refused, %d stopped at the object grid's limit\n", feature.name.c_str(),
                statuses[0], statuses[4], statuses[5]);
}

INSTANTIATE_TEST_SUITE_P(EveryFeature, MutatedPackage, ::testing::ValuesIn(feature_packages()), feature_test_name);

}  // namespace
}  // namespace zeb::robustness
