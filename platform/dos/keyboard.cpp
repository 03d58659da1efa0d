#include "platform/dos/keyboard.hpp"

#include <array>
#include <curses.h>
#include <utility>

#include "platform/dos/bios_keys.hpp"

namespace zeb::dos {

namespace {

struct KeyMapping {
    int terminal_key;
    std::uint16_t bios_key;
};

// The keypad keys (KEY_A1 to KEY_C3) are those that a terminal in keypad
// application mode reports for the keypad with Num Lock off.
constexpr auto kFunctionKeys = std::to_array<KeyMapping>({
    {KEY_UP, bios_key::up},
    {KEY_DOWN, bios_key::down},
    {KEY_LEFT, bios_key::left},
    {KEY_RIGHT, bios_key::right},
    {KEY_NPAGE, bios_key::page_down},
    {KEY_PPAGE, bios_key::page_up},
    {KEY_HOME, bios_key::home},
    {KEY_END, bios_key::end},
    {KEY_IC, bios_key::insert},
    {KEY_DC, bios_key::del},
    {KEY_A1, bios_key::home},
    {KEY_A3, bios_key::page_up},
    {KEY_B2, bios_key::centre},
    {KEY_C1, bios_key::end},
    {KEY_C3, bios_key::page_down},
    {KEY_BTAB, bios_key::shift_tab},
    {KEY_ENTER, bios_key::enter},
    {KEY_BACKSPACE, bios_key::backspace},
    {KEY_F(1), bios_key::f1},
    {KEY_F(2), bios_key::f1 + 0x100},
    {KEY_F(3), bios_key::f1 + 0x200},
    {KEY_F(4), bios_key::f1 + 0x300},
    {KEY_F(5), bios_key::f1 + 0x400},
    {KEY_F(6), bios_key::f1 + 0x500},
    {KEY_F(7), bios_key::f1 + 0x600},
    {KEY_F(8), bios_key::f1 + 0x700},
    {KEY_F(9), bios_key::f1 + 0x800},
    {KEY_F(10), bios_key::f1 + 0x900},
    {KEY_F(11), bios_key::f11},
    {KEY_F(12), bios_key::f12},
});

}  // namespace

std::optional<std::uint16_t> bios_key_for_function_key(int terminal_key) {
    for (const KeyMapping& mapping : kFunctionKeys) {
        if (mapping.terminal_key == terminal_key) return mapping.bios_key;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> bios_key_for_character(char32_t character) {
    if (character == 0x7F) return bios_key::backspace;  // most terminals send DEL for Backspace
    if (character == '\n') return bios_key::enter;
    if (character == 0 || character > 0x7F) return std::nullopt;
    return static_cast<std::uint16_t>(character);
}

}  // namespace zeb::dos
