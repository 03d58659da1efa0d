#include "platform/dos/keyboard.hpp"

#include <curses.h>
#include <gtest/gtest.h>

#include "platform/dos/bios_keys.hpp"

namespace zeb::dos {
namespace {

TEST(Keyboard, GivesTheBiosCodesOfTheInstallersKeys) {
    const std::pair<int, std::uint16_t> function_keys[] = {
        {KEY_UP, 0x4800},   {KEY_DOWN, 0x5000}, {KEY_LEFT, 0x4B00},  {KEY_RIGHT, 0x4D00},
        {KEY_NPAGE, 0x5100}, {KEY_C3, 0x5100},  {KEY_PPAGE, 0x4900}, {KEY_F(1), 0x3B00},
        {KEY_F(10), 0x4400}, {KEY_ENTER, 13},
    };
    for (const auto& [terminal_key, bios] : function_keys) {
        EXPECT_EQ(bios_key_for_function_key(terminal_key), bios) << terminal_key;
    }
    EXPECT_EQ(bios_key_for_function_key(KEY_MOUSE), std::nullopt);
    EXPECT_EQ(bios_key_for_function_key(KEY_RESIZE), std::nullopt);

    const std::pair<char32_t, std::uint16_t> characters[] = {
        {U'\t', 9}, {U'\x1b', 27}, {U' ', 32}, {U'2', 0x32}, {U'3', 0x33}, {U'8', 0x38},
        {U'4', 0x34}, {U'6', 0x36}, {U'\r', 13}, {U'\n', 13}, {U'\x7f', 8}, {U'a', 'a'},
    };
    for (const auto& [character, bios] : characters) {
        EXPECT_EQ(bios_key_for_character(character), bios) << static_cast<int>(character);
    }
    EXPECT_EQ(bios_key_for_character(U'é'), std::nullopt);
    EXPECT_EQ(bios_key_for_character(U'\0'), std::nullopt);
}

}  // namespace
}  // namespace zeb::dos
