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

TEST(FrequencyTable, RangesBeyondTheChannelsHoldOneEntryPerChannelAndNoneWhenLowIsAboveHigh) {
    struct Case {
        std::int16_t low, high;
        std::size_t entries;
    };
    const Case cases[] = {
        {-2, 1, 4},            // channels -2 and -1 have no entry of their own: 0
        {198, 201, 4},         // nor 200 and 201
        {-2160, -2160, 1},     // the words 0 and 0
        {-6553, 4393, 10947},  // the widest the 16-bit words give
        {41, 40, 0},           // low above high
        {-1, -2, 0},
        {200, -200, 0},
    };
    for (const Case& c : cases) {
        FrequencyTable table;
        table.mark_channel(0, 200);
        table.mark_channel(199, 1000);
        table.mark_channel(-1, 300);   // no entry to keep it in
        table.mark_channel(200, 400);
        EXPECT_EQ(FrequencyTable::entry_count(c.low, c.high), c.entries) << c.low << ".." << c.high;
        Bytes file;
        MemorySink out("f", &file);
        table.write(out, c.low, c.high);
        ASSERT_EQ(file.size(), 5 * c.entries) << c.low << ".." << c.high;
        for (std::size_t i = 0; i < c.entries; ++i) {
            const int channel = c.low + static_cast<int>(i);
            const std::int32_t expected = channel == 0 ? 72 : channel == 199 ? 872 : 0;
            ASSERT_EQ(file[5 * i], 0x01) << channel;
            ASSERT_EQ(load_i32le(file.data() + 5 * i + 1), expected) << channel;
        }
    }
}

}  // namespace
}  // namespace zeb
