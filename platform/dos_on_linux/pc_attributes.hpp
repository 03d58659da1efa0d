// How a PC text attribute (high four bits background, low four bits
// foreground, colours in blue-green-red bit order) looks on a terminal. The
// style is worked out here, free of any terminal library; the back end turns
// it into its own colour pairs.
#pragma once

#include <array>
#include <cstdint>

namespace zeb::dos {

// What the terminal can show.
enum class Palette {
    monochrome,  // no colours: bright as bold, light backgrounds reversed
    colours8,    // the eight ANSI colours: bright foregrounds as bold
    colours16,   // the sixteen colours, bright ones as colours 8 to 15
};

struct TerminalStyle {
    int foreground = 7;  // terminal colour number (red = 1, blue = 4); -1 in monochrome
    int background = 0;
    bool bold = false;
    bool reverse = false;
    bool blink = false;
    friend bool operator==(const TerminalStyle&, const TerminalStyle&) = default;
};

// The PC's colour 0-7 (blue = bit 0, red = bit 2) as the terminal's colour
// number (red = bit 0, blue = bit 2).
constexpr int terminal_colour(int pc_colour) {
    return (pc_colour & 2) | ((pc_colour & 1) << 2) | ((pc_colour & 4) >> 2);
}

TerminalStyle terminal_style(std::uint8_t attribute, Palette palette);

// The styles of all 256 attributes, built once for a palette.
using StyleTable = std::array<TerminalStyle, 256>;
StyleTable build_style_table(Palette palette);

}  // namespace zeb::dos
