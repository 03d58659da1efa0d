#include "platform/dos_on_linux/pc_attributes.hpp"

namespace zeb::dos {

namespace {

// Perceived brightness of the PC colours 0-7, for telling a light background
// from a dark one on a monochrome terminal.
constexpr std::array<int, 8> kBrightness = {0, 11, 59, 70, 30, 41, 89, 100};

}  // namespace

TerminalStyle terminal_style(std::uint8_t attribute, Palette palette) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const bool bright = (foreground & 0x08) != 0;
    TerminalStyle style;
    style.blink = (attribute & 0x80) != 0;
    switch (palette) {
    case Palette::monochrome:
        style.foreground = style.background = -1;
        style.bold = bright;
        style.reverse = kBrightness[static_cast<std::size_t>(background)] >
                        kBrightness[static_cast<std::size_t>(foreground & 0x07)];
        break;
    case Palette::colours8:
        style.foreground = terminal_colour(foreground & 0x07);
        style.background = terminal_colour(background);
        style.bold = bright;
        break;
    case Palette::colours16:
        style.foreground = terminal_colour(foreground & 0x07) + (bright ? 8 : 0);
        style.background = terminal_colour(background);
        break;
    }
    return style;
}

StyleTable build_style_table(Palette palette) {
    StyleTable table;
    for (std::size_t attribute = 0; attribute < table.size(); ++attribute) {
        table[attribute] = terminal_style(static_cast<std::uint8_t>(attribute), palette);
    }
    return table;
}

}  // namespace zeb::dos
