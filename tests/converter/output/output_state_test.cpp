#include "converter/output/output_state.hpp"

#include <gtest/gtest.h>

#include "tests/support/memory_folder.hpp"

namespace zeb {
namespace {

using testing::MemoryScratch;
using testing::MemorySink;

// An output state over an output file standing at `position` and an empty
// scratch file, both in memory.
class OutputStateTest : public ::testing::Test {
protected:
    void start_at(std::uint32_t position) {
        file.assign(position, 0xEE);
        output.seek(position);
        state.output = &output;
        state.scratch = std::make_unique<MemoryScratch>(&scratch);
        state.scratch->create();
    }
    void SetUp() override { start_at(128); }

    Bytes file, scratch;
    MemorySink output{"x-zeb1.bgl", &file};
    OutputState state;
};

TEST_F(OutputStateTest, FlushWithNothingStagedWritesNothing) {
    state.flush_staging();
    EXPECT_EQ(file.size(), 128u);
    EXPECT_EQ(output.position(), 128u);
}

TEST_F(OutputStateTest, FlushWritesTheStagedBytesAndEmptiesTheBuffer) {
    state.stage(Bytes{1, 2, 3});
    state.stage_byte(4);
    state.flush_staging();
    EXPECT_EQ(Bytes(file.begin() + 128, file.end()), (Bytes{1, 2, 3, 4}));
    EXPECT_TRUE(state.staging.empty());
    state.flush_staging();
    EXPECT_EQ(file.size(), 132u);
}

TEST_F(OutputStateTest, StagingHoldsMoreThanTheOld64000Bytes) {
    Bytes block(70001);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
    state.stage(block);
    state.flush_staging();
    EXPECT_EQ(Bytes(file.begin() + 128, file.end()), block);
}

TEST_F(OutputStateTest, StagedRunsBeyondWhatIsKeptInMemoryComeOutWholeAndInOrder) {
    // 2500 chunks of 1000 distinct bytes: the run passes the in-memory limit
    // more than once.
    Bytes all;
    for (std::size_t i = 0; i < 2500; ++i) {
        Bytes chunk(1000);
        for (std::size_t j = 0; j < chunk.size(); ++j) chunk[j] = static_cast<std::uint8_t>(i * 31 + j);
        state.stage(chunk);
        state.stage_byte(static_cast<std::uint8_t>(i));
        chunk.push_back(static_cast<std::uint8_t>(i));
        all.insert(all.end(), chunk.begin(), chunk.end());
    }
    ASSERT_GT(all.size(), 2 * OutputState::kStagingInMemory);
    EXPECT_EQ(state.predicted_position(), static_cast<std::int32_t>(128 + all.size()));
    state.flush_staging();
    EXPECT_EQ(Bytes(file.begin() + 128, file.end()), all);
    EXPECT_EQ(state.staged_bytes(), 0u);
    EXPECT_TRUE(scratch.empty());  // left empty, as the staged run found it

    state.flush_staging();
    EXPECT_EQ(file.size(), 128 + all.size());
}

TEST_F(OutputStateTest, DroppingTheStagedBytesDropsWhatWentToTheScratchFileToo) {
    state.stage(Bytes(OutputState::kStagingInMemory + 1, 3));
    state.drop_staged();
    EXPECT_EQ(state.staged_bytes(), 0u);
    EXPECT_TRUE(scratch.empty());
    EXPECT_EQ(state.predicted_position(), 128);
    state.stage_byte(9);
    state.flush_staging();
    EXPECT_EQ(Bytes(file.begin() + 128, file.end()), Bytes{9});
}

TEST_F(OutputStateTest, PredictionAddsOutputPositionScratchCountAndStagedBytes) {
    state.write_scratch(Bytes(30, 9));
    state.stage(Bytes(5, 1));
    EXPECT_EQ(state.scratch_count, 30);
    EXPECT_EQ(state.predicted_position(), 128 + 30 + 5);
}

TEST_F(OutputStateTest, ScratchFormPutsTheTerminatorInTheScratchFile) {
    state.open_band_scratch(8789);  // the section's first band: no terminator
    state.write_scratch(Bytes(24, 0xA1));
    state.open_band_scratch(8799);  // same band
    state.write_scratch(Bytes(24, 0xA2));
    state.open_band_scratch(56747);  // leaves the band
    state.write_scratch(Bytes(24, 0xA3));

    Bytes expected(24, 0xA1);
    expected.insert(expected.end(), 24, 0xA2);
    expected.push_back(0x00);
    expected.insert(expected.end(), 24, 0xA3);
    EXPECT_EQ(scratch, expected);
    EXPECT_EQ(state.scratch_count, 73);
    EXPECT_TRUE(state.staging.empty());
    ASSERT_EQ(state.band_index.entries().size(), 2u);
    EXPECT_EQ(state.band_index.entries()[0].offset, 127);
    EXPECT_EQ(state.band_index.entries()[1].offset, 128 + 48);
}

TEST_F(OutputStateTest, StagingFormStagesTheTerminatorAndSaysSo) {
    EXPECT_FALSE(state.open_band_staging(0));
    state.stage(Bytes(44, 0xB1));
    EXPECT_FALSE(state.open_band_staging(399));
    state.stage(Bytes(44, 0xB2));
    EXPECT_TRUE(state.open_band_staging(400));

    ASSERT_EQ(state.staging.size(), 89u);
    EXPECT_EQ(state.staging.back(), 0x00);
    EXPECT_TRUE(scratch.empty());
    EXPECT_EQ(state.scratch_count, 0);
    EXPECT_EQ(state.band_index.entries()[1].offset, 128 + 88);
}

TEST_F(OutputStateTest, AtisSectionPredictsFromItsOwnStart) {
    // With scratch_count at minus the section start, the first record is
    // predicted at 0, and a single band written with base 0 gets offset 10.
    start_at(5000);
    state.scratch_count = -5000;
    EXPECT_EQ(state.predicted_position(), 0);
    state.open_band_staging(3);
    state.write_band_index(0);
    EXPECT_EQ(Bytes(file.begin() + 5000, file.end()),
              (Bytes{0x15, 0x00, 0x00, 0x8F, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(OutputStateTest, ScratchSectionComesOutBehindItsIndex) {
    // An airport section of one band: index with offset 10, then the records.
    state.open_band_scratch(0);
    state.write_scratch(Bytes{0x05, 0x06, 0x07});
    state.scratch->close();
    state.write_band_index(128);
    state.copy_scratch();
    EXPECT_EQ(Bytes(file.begin() + 128, file.end()),
              (Bytes{0x15, 0x00, 0x00, 0x8F, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x05, 0x06, 0x07}));
    EXPECT_TRUE(state.band_index.empty());
}

}  // namespace
}  // namespace zeb
