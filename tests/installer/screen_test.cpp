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
    for (int i = 0; i < sections; ++i) tables.sections.push_back({format("S%d", i), format("Desc %d", i), i % 2 == 1});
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

TEST(Screen, ALongSectionDescriptionInTheThirdColumnRunsOverTheFrameIntoTheNextRow) {
    Tables tables = make_tables(0, 13);
    tables.sections[12].description = "Twenty-four characters!!";
    tables.sections[12].selected = true;
    const dos::TextVideo video = drawn(tables, 0);
    EXPECT_TRUE(shows(video, 65, 15, U"√ Twenty-four c", kText));  // over the frame at column 79
    EXPECT_TRUE(shows(video, 0, 16, U"haracters!!", kText));
}

TEST(Screen, ALongPackageNameIsCutToItsColumn) {
    Tables tables = make_tables(25, 0);
    tables.packages[0].name = "SanFranciscoBayAreaScenery";
    tables.packages[24].name = "LosAngelesBasinScenery";
    const dos::TextVideo video = drawn(tables, 1);
    EXPECT_TRUE(shows(video, 5, 5, U"√ SanFranciscoBayAr", kText));  // 19 cells: up to column 24
    EXPECT_TRUE(shows(video, 24, 5, U" ", kFrame));
    EXPECT_TRUE(shows(video, 25, 5, entry(true, "PKG8"), kText));
    EXPECT_TRUE(shows(video, 65, 5, U"√ LosAngelesBa", kText));  // stops short of the frame
    EXPECT_TRUE(shows(video, 79, 5, U"║", kFrame));
    EXPECT_TRUE(shows(video, 0, 6, U"║", kFrame));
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
