#include "platform/dos_on_linux/pc_attributes.hpp"

#include <gtest/gtest.h>

namespace zeb::dos {
namespace {

// Terminal colour numbers.
constexpr int kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kMagenta = 5, kCyan = 6, kWhite = 7;

TEST(PcAttributes, TurnsTheBlueGreenRedBitOrderIntoTheTerminals) {
    const int expected[8] = {kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kYellow, kWhite};
    for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(terminal_colour(pc), expected[pc]) << pc;
}

TEST(PcAttributes, StylesTheInstallersAttributesOnEachPalette) {
    struct Case {
        std::uint8_t attribute;
        Palette palette;
        TerminalStyle style;
    };
    const Case cases[] = {
        // bright white on blue: a colour of its own where there are 16, bold where 8
        {0x1F, Palette::colours16, {kWhite + 8, kBlue, false, false, false}},
        {0x1F, Palette::colours8, {kWhite, kBlue, true, false, false}},
        {0x13, Palette::colours16, {kCyan, kBlue, false, false, false}},
        {0x13, Palette::colours8, {kCyan, kBlue, false, false, false}},
        {0x34, Palette::colours8, {kRed, kCyan, false, false, false}},
        {0xC7, Palette::colours8, {kWhite, kRed, false, false, true}},  // bit 7 blinks
        // monochrome: bright as bold, the highlight (a light background) reversed
        {0x1F, Palette::monochrome, {-1, -1, true, false, false}},
        {0x13, Palette::monochrome, {-1, -1, false, false, false}},
        {0x34, Palette::monochrome, {-1, -1, false, true, false}},
        {0x70, Palette::monochrome, {-1, -1, false, true, false}},
        {0x07, Palette::monochrome, {-1, -1, false, false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terminal_style(c.attribute, c.palette), c.style)
            << "attribute " << int{c.attribute} << " palette " << static_cast<int>(c.palette);
    }
}

}  // namespace
}  // namespace zeb::dos
