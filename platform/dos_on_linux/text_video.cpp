#include "platform/dos_on_linux/text_video.hpp"

#include <algorithm>

namespace zeb::dos {

// Like the video memory, a column past 79 is a cell of a following row.
void TextVideo::put_char(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    int offset = row * kColumns + column;
    if (offset < 0 || offset >= kColumns * kRows) return;
    cells_[static_cast<std::size_t>(offset)] = Cell{character, attribute};
}

void TextVideo::put_text(int column, int row, std::string_view text, std::uint8_t attribute) {
    for (char c : text) put_char(column++, row, static_cast<std::uint8_t>(c), attribute);
}

void TextVideo::put_centered(int row, std::string_view text, std::uint8_t attribute) {
    put_text(40 - static_cast<int>(text.size() / 2), row, text, attribute);
}

void TextVideo::clear_window(int left, int top, int right, int bottom, std::uint8_t attribute) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, kColumns - 1);
    bottom = std::min(bottom, kRows - 1);
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) put_char(column, row, ' ', attribute);
    }
}

void TextVideo::draw_box(int left, int top, int right, int bottom, std::uint8_t attribute) {
    for (int column = left + 1; column <= right - 1; ++column) {
        put_char(column, top, glyph::horizontal, attribute);
        put_char(column, bottom, glyph::horizontal, attribute);
    }
    for (int row = top + 1; row <= bottom - 1; ++row) {
        put_char(left, row, glyph::vertical, attribute);
        put_char(right, row, glyph::vertical, attribute);
    }
    put_char(left, top, glyph::top_left, attribute);
    put_char(left, bottom, glyph::bottom_left, attribute);
    put_char(right, top, glyph::top_right, attribute);
    put_char(right, bottom, glyph::bottom_right, attribute);
}

void TextVideo::set_cursor(int column, int row) {
    cursor_column_ = column;
    cursor_row_ = row;
}

bool TextVideo::cursor_visible() const {
    return cursor_column_ >= 0 && cursor_column_ < kColumns && cursor_row_ >= 0 && cursor_row_ < kRows;
}

}  // namespace zeb::dos
