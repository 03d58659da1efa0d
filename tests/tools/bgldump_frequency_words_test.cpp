// The beacon files of packages whose lowest and highest frequency words, or
// whose VORs, lie off the frequency table's 200 channels: the converter
// writes them, and bgldump takes them as the converter's own.
#include <gtest/gtest.h>

#include "tests/tools/converted_files.hpp"
#include "tools/bgldump/bgl_dump.hpp"

namespace zeb::tools_test {
namespace {

pkg::Vor vor_on(std::int16_t frequency, std::int32_t latitude = 1000000) {
    pkg::Vor v;
    v.ident = "VOR";
    v.frequency = frequency;
    v.latitude = latitude;
    return v;
}

TEST(BgldumpFrequencyWords, BeaconFilesOfEveryFrequencyTableFormCheckClean) {
    struct Case {
        const char* name;
        std::int16_t lowest, highest;
        std::vector<std::int16_t> vors;
        std::size_t entries;
    };
    const Case cases[] = {
        {"words 0 and 0", 0, 0, {}, 1},
        {"low above high", 11000, 10900, {11000, 10900}, 0},
        {"low above high, no VORs", 11300, 11000, {}, 0},
        {"channels -2 to 201", 10790, 11805, {10790, 11000, 11805}, 204},
        {"negative VORs", 10800, 11000, {-5, -32768, 11000}, 41},
        {"VORs beyond 199 inside the range", 11000, 12000, {11900, 11950, 11000}, 201},
        {"widest", -21968, 32767, {32767, -21968}, 10947},
    };
    for (const Case& c : cases) {
        pkg::Package p;
        p.vor_frequencies.lowest = c.lowest;
        p.vor_frequencies.highest = c.highest;
        for (std::size_t i = 0; i < c.vors.size(); ++i)
            p.vors.push_back(vor_on(c.vors[i], i % 2 ? -2250000 : 2250000));
        pkg::Ndb n;
        p.ndbs = {n};
        const ConvertedFiles f = convert(p);
        // The VOR section's first block stands right behind the table.
        ASSERT_GE(f.zeb3.size(), 128 + 5 * c.entries) << c.name;
        if (!c.vors.empty()) {
            EXPECT_EQ(f.zeb3[128 + 5 * c.entries], 0x15) << c.name;
        }
        const bgl::DumpResult r = bgl::dump_bgl(f.zeb3, "T-zeb3.bgl", false);
        EXPECT_EQ(bgl::problem_lines("T-zeb3.bgl", r.problems), "") << c.name;
    }
}

}  // namespace
}  // namespace zeb::tools_test
