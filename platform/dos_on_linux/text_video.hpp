// The PC's 80 x 25 text screen as a buffer of character and attribute cells.
// Everything the installer shows is written here; a terminal back end then
// puts the buffer on a real terminal. Characters are code page 437 codes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zeb::dos {

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Box-drawing and mark characters of code page 437.
namespace glyph {
inline constexpr std::uint8_t horizontal = 0xCD;    // ═
inline constexpr std::uint8_t vertical = 0xBA;      // ║
inline constexpr std::uint8_t top_left = 0xC9;      // ╔
inline constexpr std::uint8_t top_right = 0xBB;     // ╗
inline constexpr std::uint8_t bottom_left = 0xC8;   // ╚
inline constexpr std::uint8_t bottom_right = 0xBC;  // ╝
inline constexpr std::uint8_t joint_left = 0xB9;    // ╣
inline constexpr std::uint8_t joint_right = 0xCC;   // ╠
inline constexpr std::uint8_t check_mark = 0xFB;    // √
}  // namespace glyph

class TextVideo {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    // Stores each character with the attribute in consecutive cells from
    // (column, row) on. Text that passes column 79 goes on in column 0 of the
    // next row; cells past the last row are out of sight and dropped.
    void put_text(int column, int row, std::string_view text, std::uint8_t attribute);
    // put_text at column 40 - length / 2.
    void put_centered(int row, std::string_view text, std::uint8_t attribute);
    // Blanks the rectangle, both corners included, to spaces of the attribute.
    void clear_window(int left, int top, int right, int bottom, std::uint8_t attribute);
    // A double-line frame; the inside is not touched.
    void draw_box(int left, int top, int right, int bottom, std::uint8_t attribute);
    // The hardware cursor; a position off the screen hides it.
    void set_cursor(int column, int row);

    const Cell& cell(int column, int row) const { return cells_[index(column, row)]; }
    int cursor_column() const { return cursor_column_; }
    int cursor_row() const { return cursor_row_; }
    bool cursor_visible() const;

private:
    static std::size_t index(int column, int row) {
        return static_cast<std::size_t>(row * kColumns + column);
    }
    void put_char(int column, int row, std::uint8_t character, std::uint8_t attribute);

    std::array<Cell, kColumns * kRows> cells_{};
    int cursor_column_ = 0;
    int cursor_row_ = 0;
};

}  // namespace zeb::dos
