#include "platform/dos_on_linux/text_video.hpp"

#include <gtest/gtest.h>

namespace zeb::dos {
namespace {

constexpr std::uint8_t kBlank = 0x07;

std::string row_text(const TextVideo& video, int row, int from, int count) {
    std::string text;
    for (int column = from; column < from + count; ++column) {
        text += static_cast<char>(video.cell(column, row).character);
    }
    return text;
}

TEST(TextVideo, PutTextCarriesPastColumn79IntoTheNextRowAndDropsWhatPassesTheLastCell) {
    TextVideo video;
    video.put_text(76, 3, "ABCDEFG", 0x13);
    EXPECT_EQ(row_text(video, 3, 76, 4), "ABCD");
    EXPECT_EQ(row_text(video, 4, 0, 4), "EFG ");
    EXPECT_EQ(video.cell(2, 4), (Cell{'G', 0x13}));
    EXPECT_EQ(video.cell(3, 4), (Cell{' ', kBlank}));

    video.put_text(78, 24, "XYZ", 0x1F);
    EXPECT_EQ(row_text(video, 24, 78, 2), "XY");
    EXPECT_EQ(video.cell(0, 0), (Cell{' ', kBlank}));  // nothing wrapped round to the top

    // A column past 79 addresses a following row, as in the video memory.
    video.put_text(85, 10, "Q", 0x34);
    EXPECT_EQ(video.cell(5, 11), (Cell{'Q', 0x34}));
}

TEST(TextVideo, PutTextStoresControlCharactersAsCodes) {
    TextVideo video;
    video.put_text(0, 0, std::string_view("a\nb\0c", 5), 0x13);
    EXPECT_EQ(row_text(video, 0, 0, 5), std::string("a\nb\0c", 5));
}

TEST(TextVideo, PutCenteredStartsAtColumn40LessHalfTheLength) {
    TextVideo video;
    video.put_centered(1, "ZEB Installer v1.14 (FS5)", 0x13);  // 25 characters
    EXPECT_EQ(video.cell(27, 1).character, ' ');
    EXPECT_EQ(video.cell(28, 1).character, 'Z');
    video.put_centered(2, "1234", 0x13);
    EXPECT_EQ(row_text(video, 2, 38, 4), "1234");
}

TEST(TextVideo, ClearWindowBlanksTheRectangleWithBothCornersIncluded) {
    TextVideo video;
    for (int row = 0; row < TextVideo::kRows; ++row) video.put_text(0, row, std::string(80, 'x'), 0x07);
    video.clear_window(10, 22, 70, 24, 0x1F);
    EXPECT_EQ(video.cell(10, 22), (Cell{' ', 0x1F}));
    EXPECT_EQ(video.cell(70, 24), (Cell{' ', 0x1F}));
    EXPECT_EQ(video.cell(9, 22).character, 'x');
    EXPECT_EQ(video.cell(71, 24).character, 'x');
    EXPECT_EQ(video.cell(40, 21).character, 'x');
}

TEST(TextVideo, DrawBoxDrawsDoubleLinesAndCornersAndLeavesTheInside) {
    TextVideo video;
    video.put_text(16, 1, "inside", 0x13);
    video.draw_box(15, 0, 65, 3, 0x1F);
    EXPECT_EQ(video.cell(15, 0), (Cell{glyph::top_left, 0x1F}));
    EXPECT_EQ(video.cell(65, 0), (Cell{glyph::top_right, 0x1F}));
    EXPECT_EQ(video.cell(15, 3), (Cell{glyph::bottom_left, 0x1F}));
    EXPECT_EQ(video.cell(65, 3), (Cell{glyph::bottom_right, 0x1F}));
    for (int column = 16; column <= 64; ++column) {
        EXPECT_EQ(video.cell(column, 0).character, glyph::horizontal) << column;
        EXPECT_EQ(video.cell(column, 3).character, glyph::horizontal) << column;
    }
    for (int row = 1; row <= 2; ++row) {
        EXPECT_EQ(video.cell(15, row).character, glyph::vertical);
        EXPECT_EQ(video.cell(65, row).character, glyph::vertical);
    }
    EXPECT_EQ(row_text(video, 1, 16, 6), "inside");
    EXPECT_EQ(video.cell(16, 2), (Cell{' ', kBlank}));
    EXPECT_EQ(video.cell(66, 0), (Cell{' ', kBlank}));
}

TEST(TextVideo, ACursorOffTheScreenIsHidden) {
    TextVideo video;
    EXPECT_TRUE(video.cursor_visible());
    video.set_cursor(26, 81);
    EXPECT_FALSE(video.cursor_visible());
    video.set_cursor(79, 24);
    EXPECT_TRUE(video.cursor_visible());
}

}  // namespace
}  // namespace zeb::dos
