#include "installer/screen.hpp"

#include <gtest/gtest.h>

#include "platform/text.hpp"
#include "tests/installer/screen_expectations.hpp"

namespace zeb::installer {
namespace {

using checks::shows;

constexpr std::uint8_t kFrame = 0x1F, kText = 0x13, kHighlight = 0x34;

// The screen with both lists empty.
const char32_t* const kEmptyScreen[25] = {
    U"               ╔═════════════════════════════════════════════════╗              ",
    U"╔══════════════╣            ZEB Installer v1.14 (FS5)            ╠═════════════╗",
    U"║              ║           Select packages and Install           ║             ║",
    U"║              ╚═════════════════════════════════════════════════╝             ║",
    U"║    Install:                                                                  ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║    Exclude Airports already in:                                              ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║                                                                              ║",
    U"║         ╔═══════════════════════════════════════════════════════════╗        ║",
    U"╚═════════╣    <Esc> to Quit, <Space> to toggle, <PgDn> to Install    ╠════════╝",
    U"          ╚═══════════════════════════════════════════════════════════╝         ",
};

// The runs of cyan text; every other cell is bright white on blue.
struct TextRun {
    int column, row, length;
};
constexpr TextRun kTextRuns[] = {{28, 1, 25}, {27, 2, 27}, {5, 4, 8}, {5, 14, 28}, {15, 23, 51}};

dos::TextVideo drawn(const Tables& tables, int cursor, ListWindows windows = {}) {
    dos::TextVideo video;
    draw_screen_frame(video);
    draw_selection_headings(video);
    draw_lists(video, tables, cursor, windows);
    return video;
}

Tables make_tables(int packages, int sections) {
    Tables tables;
    for (int i = 0; i < packages; ++i) tables.packages.push_back({format("PKG%d", i), i % 2 == 0});
    for (int i = 0; i < sections; ++i) tables.sections.push_back({format("S%d", i), format("Desc %d", i), i % 2 == 1, {}});
    return tables;
}

std::u32string entry(bool selected, const std::string& text) {
    return std::u32string(1, selected ? U'√' : U' ') + U" " + std::u32string(text.begin(), text.end());
}

TEST(Screen, FixedPartAndEmptyListsMatchTheLayoutCellByCell) {
    const dos::TextVideo video = drawn(Tables{}, 0);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(checks::cells_text(video, 0, row, 80), kEmptyScreen[row]) << "row " << row;
        for (int column = 0; column < 80; ++column) {
            std::uint8_t expected = kFrame;
            for (const TextRun& run : kTextRuns) {
                if (row == run.row && column >= run.column && column < run.column + run.length) expected = kText;
            }
            EXPECT_EQ(video.cell(column, row).attribute, expected) << "(" << column << ", " << row << ")";
        }
    }
    EXPECT_FALSE(video.cursor_visible());
}

TEST(Screen, EntriesStandInColumnsOfEightAndSixWithMarksAndTheHighlight) {
    for (const auto& [packages, sections] : {std::pair{8, 6}, std::pair{3, 2}, std::pair{32, 18}, std::pair{11, 7}}) {
        SCOPED_TRACE(format("%d packages, %d sections", packages, sections));
        const Tables tables = make_tables(packages, sections);
        for (int cursor : {0, packages + sections - 1}) {
            const dos::TextVideo video = drawn(tables, cursor);
            for (int i = 0; i < packages; ++i) {
                const auto& package = tables.packages[static_cast<std::size_t>(i)];
                EXPECT_TRUE(shows(video, 5 + 20 * (i / 8), 5 + i % 8, entry(package.selected, package.name),
                                  i == cursor ? kHighlight : kText));
            }
            for (int i = 0; i < sections; ++i) {
                const auto& section = tables.sections[static_cast<std::size_t>(i)];
                EXPECT_TRUE(shows(video, 5 + 30 * (i / 6), 15 + i % 6,
                                  entry(section.selected, section.description),
                                  packages + i == cursor ? kHighlight : kText));
            }
        }
    }
}

TEST(Screen, ACursorPastTheLastEntryHighlightsNothing) {
    const Tables tables = make_tables(2, 0);
    const dos::TextVideo video = drawn(tables, 2);
    EXPECT_TRUE(shows(video, 5, 5, entry(true, "PKG0"), kText));
    EXPECT_TRUE(shows(video, 5, 6, entry(false, "PKG1"), kText));
}

// Descriptions and names are cut to their column and end in » when cut; a
// text that just fits is shown whole. The frame and the next row stay.
TEST(Screen, LongDescriptionsAndNamesAreCutToTheirColumnWithAMark) {
    Tables tables = make_tables(25, 13);
    tables.sections[0].description = "A description that runs past its column";
    tables.sections[6].description = "Exactly twenty-seven chars.";  // 29 cells with the mark: fits
    tables.sections[12].description = "Twenty-four characters!!";
    tables.sections[12].selected = true;
    tables.packages[0].name = "SanFranciscoBayAreaScenery";
    tables.packages[24].name = "LosAngelesBasinScenery";
    const dos::TextVideo video = drawn(tables, 1);
    EXPECT_TRUE(shows(video, 5, 15, U"  A description that runs pa»", kText));
    EXPECT_TRUE(shows(video, 34, 15, U" ", kFrame));
    EXPECT_TRUE(shows(video, 35, 15, U"  Exactly twenty-seven chars.", kText));
    EXPECT_TRUE(shows(video, 65, 15, U"√ Twenty-four»", kText));
    EXPECT_TRUE(shows(video, 79, 15, U"║", kFrame));
    EXPECT_TRUE(shows(video, 0, 16, U"║", kFrame));
    EXPECT_TRUE(shows(video, 5, 16, entry(true, "Desc 1"), kText));

    EXPECT_TRUE(shows(video, 5, 5, U"√ SanFranciscoBayA»", kText));  // 19 cells: up to column 24
    EXPECT_TRUE(shows(video, 24, 5, U" ", kFrame));
    EXPECT_TRUE(shows(video, 25, 5, entry(true, "PKG8"), kText));
    EXPECT_TRUE(shows(video, 65, 5, U"√ LosAngelesB»", kText));  // stops short of the frame
    EXPECT_TRUE(shows(video, 79, 5, U"║", kFrame));
    EXPECT_TRUE(shows(video, 0, 6, U"║", kFrame));
}

// A file name is UTF-8: shown with the code page's glyph where it has one,
// ■ otherwise (a character it lacks, or a byte that is no UTF-8), and cut
// by characters, not bytes.
TEST(Screen, PackageNamesAreShownFromUtf8InTheCodePage) {
    Tables tables = make_tables(4, 0);
    tables.packages[0].name = "Z\xc3\xbcrich";                       // Zürich
    tables.packages[1].name = "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xe6\x9d\xb1";  // été € 東
    tables.packages[2].name = "Caf\xe9";                              // Latin-1, not UTF-8
    tables.packages[3].name = "\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1";  // ten ñ: fits
    const dos::TextVideo video = drawn(tables, 9);
    EXPECT_TRUE(shows(video, 5, 5, U"√ Zürich", kText));
    EXPECT_TRUE(shows(video, 5, 6, U"  été ■ ■", kText));
    EXPECT_TRUE(shows(video, 5, 7, U"√ Caf■", kText));
    EXPECT_TRUE(shows(video, 5, 8, U"  ññññññññññ", kText));
    for (const auto& [column, row] : {std::pair{13, 5}, std::pair{14, 6}, std::pair{11, 7}, std::pair{17, 8}}) {
        EXPECT_TRUE(shows(video, column, row, U" ", kFrame)) << "the entry ends before column " << column;
    }
}

// The frame marks a list whose entries lie beyond the visible columns: ◄ on
// the left edge, ► on the right, at the list's first row.
TEST(Screen, TheFrameMarksEntriesOutOfSight) {
    const Tables tables = make_tables(40, 20);
    struct Case {
        ListWindows windows;
        const char32_t* package_left;
        const char32_t* package_right;
        const char32_t* section_left;
        const char32_t* section_right;
    };
    const Case cases[] = {
        {{0, 0}, U"║", U"►", U"║", U"►"},
        {{1, 1}, U"◄", U"║", U"◄", U"║"},
    };
    for (const Case& c : cases) {
        const dos::TextVideo video = drawn(tables, 0, c.windows);
        EXPECT_TRUE(shows(video, 0, 5, c.package_left, kFrame));
        EXPECT_TRUE(shows(video, 79, 5, c.package_right, kFrame));
        EXPECT_TRUE(shows(video, 0, 15, c.section_left, kFrame));
        EXPECT_TRUE(shows(video, 79, 15, c.section_right, kFrame));
        EXPECT_TRUE(shows(video, 79, 6, U"║", kFrame));
    }
    // Lists that fit show no mark.
    const dos::TextVideo fitting = drawn(make_tables(32, 18), 0);
    EXPECT_TRUE(shows(fitting, 79, 5, U"║", kFrame));
    EXPECT_TRUE(shows(fitting, 79, 15, U"║", kFrame));
}

TEST(Screen, ScrolledListsShowTheirVisibleWindowAtTheUsualPlaces) {
    const Tables tables = make_tables(40, 20);
    const dos::TextVideo video = drawn(tables, 39, ListWindows{1, 1});
    EXPECT_TRUE(shows(video, 5, 5, entry(true, "PKG8"), kText));
    EXPECT_TRUE(shows(video, 65, 12, entry(false, "PKG39"), kHighlight));
    EXPECT_TRUE(shows(video, 5, 15, entry(false, "Desc 6"), kText));
    EXPECT_TRUE(shows(video, 65, 16, entry(true, "Desc 19"), kText));
    EXPECT_TRUE(shows(video, 65, 17, U" ", kFrame));  // no twenty-first section
}

TEST(Screen, ScrollsByWholeColumnsOnlyWhenTheCursorLeavesTheWindow) {
    struct Case {
        const ListLayout& layout;
        int first_column;
        int entry;
        int expected;
    };
    const Case cases[] = {
        {kPackageList, 0, 31, 0}, {kPackageList, 0, 32, 1}, {kPackageList, 0, 47, 2},
        {kPackageList, 2, 16, 2}, {kPackageList, 2, 15, 1}, {kPackageList, 3, 0, 0},
        {kSectionList, 0, 17, 0}, {kSectionList, 0, 18, 1}, {kSectionList, 1, 6, 1},
        {kSectionList, 1, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scrolled_first_column(c.layout, c.first_column, c.entry), c.expected)
            << "rows " << c.layout.rows << ", first column " << c.first_column << ", entry " << c.entry;
    }
}

}  // namespace
}  // namespace zeb::installer
