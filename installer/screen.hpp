// The installer's screen: the fixed frame with its title and help boxes, the
// two list headings, and the package and section entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "installer/tables.hpp"
#include "platform/dos_on_linux/text_video.hpp"

namespace zeb::installer {

namespace attribute {
inline constexpr std::uint8_t frame = 0x1F;      // bright white on blue
inline constexpr std::uint8_t text = 0x13;       // cyan on blue
inline constexpr std::uint8_t highlight = 0x34;  // red on cyan
}  // namespace attribute

// The original's fixed title, whatever the package's version.
inline constexpr std::string_view kTitle = "ZEB Installer v1.14 (FS5)";
inline constexpr std::string_view kNotice = "Select packages and Install";
static_assert(kNotice.size() == 27, "the notice fills the title box from column 27");
// The room inside the title box, between its sides at columns 15 and 65.
inline constexpr std::size_t kNoticeRoom = 49;
inline constexpr std::string_view kHelpLine = "<Esc> to Quit, <Space> to toggle, <PgDn> to Install";
inline constexpr std::string_view kPackageHeading = "Install:";
inline constexpr std::string_view kSectionHeading = "Exclude Airports already in:";

// Where a list's entries go: columns of rows entries each, column_width
// apart; visible_columns of them fit on the screen.
struct ListLayout {
    int left;
    int top;
    int rows;
    int column_width;
    int visible_columns;

    int capacity() const { return rows * visible_columns; }
};

inline constexpr ListLayout kPackageList{5, 5, 8, 20, 4};
inline constexpr ListLayout kSectionList{5, 15, 6, 30, 3};

// The first visible column of a list after the cursor moved to entry (or
// stayed there): unchanged while the entry is on screen, else scrolled by
// whole columns until it is.
int scrolled_first_column(const ListLayout& layout, int first_column, int entry);

// Which columns of each list are on screen, counted in whole columns.
struct ListWindows {
    int first_package_column = 0;
    int first_section_column = 0;
    friend bool operator==(const ListWindows&, const ListWindows&) = default;
};

// A text cut to room cells: one that is longer ends in the cut mark ».
inline constexpr std::uint8_t kCutMark = 0xAF;
std::string cut_to(std::string text, std::size_t room);

// Where a list has entries out of sight, the frame shows ◄ (left edge) or
// ► (right edge) on the list's first row.
inline constexpr std::uint8_t kMoreLeft = 0x11;
inline constexpr std::uint8_t kMoreRight = 0x10;

// The fixed part; the notice goes in the title box below the title (cut to
// the box). The notice's attribute is the text's unless a warning is shown.
void draw_screen_frame(dos::TextVideo& video, std::string_view notice = kNotice,
                       std::uint8_t notice_attribute = attribute::text);

// The cursor out of sight and the two list headings.
void draw_selection_headings(dos::TextVideo& video);

// Every visible entry, "%c %s": the mark (a check when selected), a space,
// then the package name (read as UTF-8 and shown in code page 437) or the
// section description (code page 437 as remove.lst holds it); the entry at
// the cursor highlighted. Both are cut to their column and never cross into
// the next one or the frame. The frame shows where entries are out of sight.
void draw_lists(dos::TextVideo& video, const Tables& tables, int cursor, const ListWindows& windows);

}  // namespace zeb::installer
