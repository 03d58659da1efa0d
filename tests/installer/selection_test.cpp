#include "installer/selection.hpp"

#include <gtest/gtest.h>

#include "platform/dos_on_linux/bios_keys.hpp"
#include "platform/text.hpp"

namespace zeb::installer {
namespace {

namespace key = dos::bios_key;

Tables make_tables(int packages, int sections) {
    Tables tables;
    for (int i = 0; i < packages; ++i) tables.packages.push_back({format("P%d", i), true});
    for (int i = 0; i < sections; ++i) tables.sections.push_back({format("S%d", i), format("D%d", i), false, {}});
    return tables;
}

// Where the cursor ends after moving to start and pressing the key.
int after(Tables& tables, int start, std::uint16_t key) {
    Selection selection(tables);
    while (selection.cursor() != start) selection.press(key::down);
    selection.press(key);
    return selection.cursor();
}

TEST(Selection, StartsOnTheFirstEntry) {
    Tables tables = make_tables(3, 2);
    EXPECT_EQ(Selection(tables).cursor(), 0);
}

TEST(Selection, MovesTheCursorAsEachKeySays) {
    struct Case {
        int packages, sections, start;
        std::uint16_t key;
        int expected;
    };
    const Case cases[] = {
        // Down and Up run through both lists and wrap round at both ends.
        {3, 2, 0, key::down, 1},  {3, 2, 2, key::down, 3},   {3, 2, 4, key::down, 0},
        {3, 2, 0, key::up, 4},    {3, 2, 3, key::up, 2},     {3, 2, 4, '2', 0},
        {3, 2, 0, '8', 4},
        // Tab jumps between the heads of the lists.
        {3, 2, 1, key::tab, 3},   {3, 2, 4, key::tab, 0},    {3, 2, 3, key::tab, 0},
        {0, 2, 1, key::tab, 0},   {3, 0, 1, key::tab, 3},  // past the last package
        // Right goes one column on, and from the last column (or where nothing
        // lies further right) to the first column of the same row.
        {20, 0, 3, key::right, 11}, {20, 0, 11, key::right, 19}, {20, 0, 19, key::right, 3},
        {20, 0, 13, key::right, 5}, {20, 0, 13, '6', 5},          {5, 0, 2, key::right, 2},
        {40, 0, 37, key::right, 5},
        // Left stops in the first column.
        {20, 0, 19, key::left, 11}, {20, 0, 11, key::left, 3},   {20, 0, 3, key::left, 3},
        {20, 0, 11, '4', 3},
        // Nine packages: the ninth heads the second column.
        {9, 0, 0, key::right, 8},   {9, 0, 1, key::right, 1},    {9, 0, 8, key::right, 0},
        {9, 0, 8, key::left, 0},    {16, 0, 8, key::right, 0},   {9, 0, 7, key::left, 7},
        // The section list has columns of six.
        {2, 3, 2, key::right, 2},   {2, 8, 2 + 2, key::right, 2 + 2}, {2, 8, 2, key::right, 2 + 6},
        {2, 8, 2 + 7, key::right, 2 + 1}, {2, 18, 2 + 13, key::right, 2 + 1},
        {2, 8, 2 + 7, key::left, 2 + 1},  {2, 8, 2 + 1, key::left, 2 + 1},
        {2, 7, 2 + 6, key::left, 2 + 0},  {2, 12, 2 + 6, key::right, 2 + 0}, {2, 7, 2 + 0, key::right, 2 + 6},
        // Keys without an action leave the cursor.
        {3, 2, 1, key::enter, 1},   {3, 2, 1, key::page_up, 1}, {3, 2, 1, 'x', 1},
    };
    for (const Case& c : cases) {
        Tables tables = make_tables(c.packages, c.sections);
        EXPECT_EQ(after(tables, c.start, c.key), c.expected)
            << c.packages << " packages, " << c.sections << " sections, from " << c.start << ", key " << c.key;
    }
}

TEST(Selection, SpaceSwitchesTheEntryAtTheCursor) {
    Tables tables = make_tables(2, 2);
    Selection selection(tables);
    selection.press(key::down);
    selection.press(key::space);
    EXPECT_FALSE(tables.packages[1].selected);
    EXPECT_TRUE(tables.packages[0].selected);
    selection.press(key::space);
    EXPECT_TRUE(tables.packages[1].selected);
    selection.press(key::tab);
    selection.press(key::down);
    selection.press(key::space);
    EXPECT_FALSE(tables.sections[0].selected);
    EXPECT_TRUE(tables.sections[1].selected);
}

TEST(Selection, SpacePastTheLastPackageChangesNothing) {
    Tables tables = make_tables(2, 0);
    Selection selection(tables);
    selection.press(key::tab);
    EXPECT_EQ(selection.press(key::space), Outcome::keep_selecting);
    EXPECT_TRUE(tables.packages[0].selected);
    EXPECT_TRUE(tables.packages[1].selected);
    selection.press(key::up);
    EXPECT_EQ(selection.cursor(), 1);
}

TEST(Selection, EscQuitsAndPgDnOrThreeInstalls) {
    Tables tables = make_tables(1, 1);
    Selection selection(tables);
    EXPECT_EQ(selection.press(key::escape), Outcome::quit);
    EXPECT_EQ(selection.press(key::page_down), Outcome::install);
    EXPECT_EQ(selection.press('3'), Outcome::install);
    EXPECT_EQ(selection.press(key::down), Outcome::keep_selecting);
}

TEST(Selection, WithBothListsEmptyOnlyEscAndPgDnDoAnything) {
    Tables tables;
    Selection selection(tables);
    for (std::uint16_t key : {key::down, key::up, key::left, key::right, key::tab, key::space,
                              std::uint16_t{'2'}, std::uint16_t{'8'}}) {
        EXPECT_EQ(selection.press(key), Outcome::keep_selecting) << key;
        EXPECT_EQ(selection.cursor(), 0) << key;
    }
    EXPECT_EQ(selection.press(key::page_down), Outcome::install);
    EXPECT_EQ(selection.press(key::escape), Outcome::quit);
}

}  // namespace
}  // namespace zeb::installer
