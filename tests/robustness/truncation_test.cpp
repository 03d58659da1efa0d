// Every feature package cut short at every length (a dense sample of the
// lengths for a large one): the converter refuses it with status 4 and one
// line saying where the file ends, creates nothing and changes no file of
// the folder, earlier installations and the scratch file included.
#include <gtest/gtest.h>

#include "tests/robustness/converter_runs.hpp"
#include "tests/robustness/feature_packages.hpp"
#include "tests/robustness/feature_test_name.hpp"

namespace zeb::robustness {
namespace {

using testing::TempFolder;

constexpr std::size_t kEveryLengthUpTo = 4096;

// Every length below the size, or for a large package the first and last
// 512 and every 29th in between (29 is prime to the large package's 86-byte
// airport records, so the cuts fall at every place within a record).
std::vector<std::size_t> cut_lengths(std::size_t size) {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n < size; ++n) {
        if (size <= kEveryLengthUpTo || n < 512 || n + 512 >= size || n % 29 == 0) lengths.push_back(n);
    }
    return lengths;
}

// A package larger than the sweep of every length: 400 airports of two
// runways each, in bands that come and go.
FeaturePackage large_package() {
    FeaturePackage large{"large", {}, "", {}};
    for (int i = 0; i < 400; ++i) {
        pkg::Airport a;
        a.ident = "A" + std::to_string(i);
        a.latitude = pkg::metres_from_degrees(-60.0 + (i * 37) % 120);
        a.runways.resize(2);
        large.package.airports.push_back(a);
    }
    return large;
}

std::vector<FeaturePackage> packages() {
    std::vector<FeaturePackage> all = feature_packages();
    all.push_back(large_package());
    return all;
}

class TruncatedPackage : public ::testing::TestWithParam<FeaturePackage> {};

TEST_P(TruncatedPackage, IsRefusedAtEveryLengthAndTouchesNothing) {
    const FeaturePackage& feature = GetParam();
    const Bytes whole = feature.package.bytes();
    std::vector<std::string> arguments = {"F"};
    arguments.insert(arguments.end(), feature.sections.begin(), feature.sections.end());

    TempFolder folder;
    if (!feature.exclusion_list.empty()) folder.write_text("remove.lst", feature.exclusion_list);
    folder.write_text("F-zeb1.bgl", "an earlier installation");
    folder.write_text("F-zeb2.bgl", "an earlier installation");
    folder.write_text("F-zeb4.bgl", "an earlier installation");
    folder.write_text("$temp.fil", "scratch data of an earlier run");

    if (whole.size() > kEveryLengthUpTo) {
        EXPECT_LT(cut_lengths(whole.size()).size(), whole.size());
    }
    for (std::size_t length : cut_lengths(whole.size())) {
        SCOPED_TRACE("cut to " + std::to_string(length) + " of " + std::to_string(whole.size()) + " bytes");
        folder.write("F.zeb", Bytes(whole.begin(), whole.begin() + static_cast<long>(length)));
        const auto before = folder.snapshot();
        const testing::RunResult r = convert(folder.path(), arguments);
        ASSERT_EQ(r.status, 4) << r.output;
        ASSERT_TRUE(ends_with_one_line(r.output, "F", "F.zeb: damaged package: ")) << r.output;
        ASSERT_NE(r.output.find(": the file ends inside it\n"), std::string::npos) << r.output;
        ASSERT_EQ(folder.snapshot(), before);
    }
    // The whole package converts: nothing above was refused for another reason.
    folder.write("F.zeb", whole);
    EXPECT_EQ(convert(folder.path(), arguments).status, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFeature, TruncatedPackage, ::testing::ValuesIn(packages()), feature_test_name);

}  // namespace
}  // namespace zeb::robustness
