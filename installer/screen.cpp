#include "installer/screen.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/dos_on_linux/code_page_437.hpp"

namespace zeb::installer {

namespace {

using dos::TextVideo;

std::string_view glyph_text(const std::uint8_t& code) {
    return std::string_view(reinterpret_cast<const char*>(&code), 1);
}

std::string entry_text(bool selected, std::string_view text, std::size_t room) {
    std::string entry;
    entry += static_cast<char>(selected ? dos::glyph::check_mark : ' ');
    entry += ' ';
    entry += text;
    return cut_to(std::move(entry), room);
}

struct EntryPlace {
    int column;
    int row;
};

// Where entry i goes, or nothing when its column is scrolled out of sight.
std::optional<EntryPlace> place_of(const ListLayout& layout, int first_column, int entry) {
    const int column = entry / layout.rows - first_column;
    if (column < 0 || column >= layout.visible_columns) return std::nullopt;
    return EntryPlace{layout.left + layout.column_width * column, layout.top + entry % layout.rows};
}

// Room for an entry: up to the next column, or up to the frame's right edge.
std::size_t entry_room(const ListLayout& layout, int column) {
    const int next = std::min(column + layout.column_width, TextVideo::kColumns);
    return static_cast<std::size_t>(next - 1 - column);
}

int column_count(const ListLayout& layout, int entries) { return (entries + layout.rows - 1) / layout.rows; }

void draw_scroll_marks(TextVideo& video, const ListLayout& layout, int first_column, int entries) {
    const bool left = first_column > 0;
    const bool right = column_count(layout, entries) > first_column + layout.visible_columns;
    video.put_text(0, layout.top, glyph_text(left ? kMoreLeft : dos::glyph::vertical), attribute::frame);
    video.put_text(TextVideo::kColumns - 1, layout.top, glyph_text(right ? kMoreRight : dos::glyph::vertical),
                   attribute::frame);
}

}  // namespace

std::string cut_to(std::string text, std::size_t room) {
    if (text.size() <= room) return text;
    if (room == 0) return {};
    text.resize(room - 1);
    text += static_cast<char>(kCutMark);
    return text;
}

int scrolled_first_column(const ListLayout& layout, int first_column, int entry) {
    const int column = entry / layout.rows;
    if (column < first_column) return column;
    if (column >= first_column + layout.visible_columns) return column - layout.visible_columns + 1;
    return first_column;
}

void draw_screen_frame(TextVideo& video, std::string_view notice, std::uint8_t notice_attribute) {
    video.clear_window(0, 0, 79, 24, attribute::frame);
    video.draw_box(0, 1, 79, 23, attribute::frame);
    video.clear_window(10, 22, 70, 24, attribute::frame);
    video.draw_box(10, 22, 70, 24, attribute::frame);
    video.put_text(10, 23, glyph_text(dos::glyph::joint_left), attribute::frame);
    video.put_text(70, 23, glyph_text(dos::glyph::joint_right), attribute::frame);
    video.put_centered(23, kHelpLine, attribute::text);
    video.clear_window(15, 0, 65, 2, attribute::frame);
    video.draw_box(15, 0, 65, 3, attribute::frame);
    video.put_text(15, 1, glyph_text(dos::glyph::joint_left), attribute::frame);
    video.put_text(65, 1, glyph_text(dos::glyph::joint_right), attribute::frame);
    video.put_centered(1, kTitle, attribute::text);
    video.put_centered(2, cut_to(std::string(notice), kNoticeRoom), notice_attribute);
}

void draw_selection_headings(TextVideo& video) {
    video.set_cursor(26, 81);  // below the screen: out of sight
    video.put_text(5, 4, kPackageHeading, attribute::text);
    video.put_text(5, 14, kSectionHeading, attribute::text);
}

void draw_lists(TextVideo& video, const Tables& tables, int cursor, const ListWindows& windows) {
    const auto attribute_at = [cursor](int position) {
        return position == cursor ? attribute::highlight : attribute::text;
    };
    for (int i = 0; i < tables.package_count(); ++i) {
        auto place = place_of(kPackageList, windows.first_package_column, i);
        if (!place) continue;
        const Package& package = tables.packages[static_cast<std::size_t>(i)];
        video.put_text(place->column, place->row,
                       entry_text(package.selected, dos::text_to_cp437(package.name),
                                  entry_room(kPackageList, place->column)),
                       attribute_at(i));
    }
    for (int i = 0; i < tables.section_count(); ++i) {
        auto place = place_of(kSectionList, windows.first_section_column, i);
        if (!place) continue;
        const Section& section = tables.sections[static_cast<std::size_t>(i)];
        video.put_text(place->column, place->row,
                       entry_text(section.selected, section.description, entry_room(kSectionList, place->column)),
                       attribute_at(tables.package_count() + i));
    }
    draw_scroll_marks(video, kPackageList, windows.first_package_column, tables.package_count());
    draw_scroll_marks(video, kSectionList, windows.first_section_column, tables.section_count());
}

}  // namespace zeb::installer
