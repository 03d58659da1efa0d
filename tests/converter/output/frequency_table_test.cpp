#include "converter/output/frequency_table.hpp"

#include <gtest/gtest.h>

#include "tests/support/memory_folder.hpp"

namespace zeb {
namespace {

using testing::MemorySink;

TEST(FrequencyTable, ChannelOfAFrequencyTruncatesTowardZero) {
    const std::pair<std::int16_t, std::int16_t> cases[] = {
        {10800, 0}, {11795, 199}, {11300, 100}, {11000, 40}, {11004, 40},
        {10796, 0},  // -4 / 5 truncates to 0
        {10795, -1}, {11799, 199}, {11800, 200}, {10000, -160},
    };
    for (auto [frequency, channel] : cases) EXPECT_EQ(frequency_channel(frequency), channel) << frequency;
}

TEST(FrequencyTable, MarkChannelKeepsTheFirstBlock) {
    FrequencyTable table;
    table.mark_channel(40, 433);
    table.mark_channel(40, 900);
    EXPECT_EQ(table.entry(40), 433);
}

TEST(FrequencyTable, WritesLowToHighWithOffsetsFrom128AndZeroForChannelsWithoutBlocks) {
    FrequencyTable table;
    table.mark_channel(40, 433);
    table.mark_channel(42, 0x10080);
    Bytes file;
    MemorySink out("f", &file);
    table.write(out, 40, 43);
    EXPECT_EQ(file, (Bytes{0x01, 0x31, 0x01, 0x00, 0x00,    // 433 - 128 = 305
                           0x01, 0x00, 0x00, 0x00, 0x00,    // no block
                           0x01, 0x00, 0x00, 0x01, 0x00,    // 0x10080 - 128
                           0x01, 0x00, 0x00, 0x00, 0x00}));
}

TEST(FrequencyTable, SingleChannelRangeWritesOneEntry) {
    FrequencyTable table;
    Bytes file;
    MemorySink out("f", &file);
    table.write(out, 100, 100);
    EXPECT_EQ(file, (Bytes{0x01, 0x00, 0x00, 0x00, 0x00}));
}

TEST(FrequencyTable, WholeRangeIsAThousandBytes) {
    FrequencyTable table;
    table.mark_channel(199, 1000);
    Bytes file;
    MemorySink out("f", &file);
    table.write(out, 0, 199);
    ASSERT_EQ(file.size(), 1000u);
    for (std::size_t i = 0; i < 200; ++i) ASSERT_EQ(file[5 * i], 0x01) << i;
    EXPECT_EQ(load_i32le(file.data() + 5 * 199 + 1), 872);
    EXPECT_EQ(load_i32le(file.data() + 5 * 198 + 1), 0);
}

}  // namespace
}  // namespace zeb
