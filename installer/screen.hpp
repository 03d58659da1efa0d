// The installer's screen: the fixed frame with its title and help boxes, the
// two list headings, and the package and section entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "installer/tables.hpp"
#include "platform/dos/text_video.hpp"
#include "platform/version.hpp"

namespace zeb::installer {

namespace attribute {
inline constexpr std::uint8_t frame = 0x1F;      // bright white on blue
inline constexpr std::uint8_t text = 0x13;       // cyan on blue
inline constexpr std::uint8_t highlight = 0x34;  // red on cyan
}  // namespace attribute

inline constexpr std::string_view kTitle = "ZEB Installer v" ZEB_VERSION " (FS5)";
inline constexpr std::string_view kNotice = "Select packages and Install";
static_assert(kNotice.size() == 27, "the notice fills the title box from column 27");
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

void draw_screen_frame(dos::TextVideo& video);

// The cursor out of sight and the two list headings.
void draw_selection_headings(dos::TextVideo& video);

// Every visible entry, "%c %s": the mark (a check when selected), a space,
// then the package name or the section description; the entry at the cursor
// highlighted. A package name is cut to its column and never crosses into the
// next one or the frame.
void draw_lists(dos::TextVideo& video, const Tables& tables, int cursor, const ListWindows& windows);

}  // namespace zeb::installer
