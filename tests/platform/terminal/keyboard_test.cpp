#include "platform/terminal/keyboard.hpp"

#include <curses.h>
#include <gtest/gtest.h>

#include "platform/dos_on_linux/bios_keys.hpp"

namespace zeb::terminal {

using namespace zeb::dos;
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

// What follows an Esc, read from a string: an empty string is a lone Esc.
AfterEscape after_escape(std::u32string_view rest, std::size_t* left = nullptr) {
    std::size_t at = 0;
    const AfterEscape after = read_after_escape([&]() -> std::optional<char32_t> {
        if (at == rest.size()) return std::nullopt;
        return rest[at++];
    });
    if (left) *left = rest.size() - at;
    return after;
}

TEST(Keyboard, ReadsEscapeSequencesToTheirEndAndKeepsOnlyTheKeypadArrowsAndPgDn) {
    struct Case {
        std::u32string rest;
        std::optional<std::uint16_t> key;
    };
    const Case cases[] = {
        {U"Ox", '8'}, {U"Or", '2'}, {U"Ot", '4'}, {U"Ov", '6'}, {U"Os", '3'}, {U"Ou", '5'},
        {U"OM", 13},  {U"Oj", '*'}, {U"OA", 0x4800}, {U"[B", 0x5000}, {U"[6~", 0x5100},
        // dropped: modified keys, function keys, Alt with a key, broken sequences
        {U"[1;5A", std::nullopt}, {U"[1;2P", std::nullopt}, {U"[25~", std::nullopt}, {U"[15~", std::nullopt},
        {U"[Z", std::nullopt},    {U"[[A", std::nullopt},   {U"O2P", std::nullopt},  {U"a", std::nullopt},
        {U"[1;", std::nullopt}, {U"[", std::nullopt},
        // Alt with Esc: the two at once
        {U"\x1b", std::nullopt},
        // reports a terminal sends unasked, read whole: mouse reports (legacy,
        // with a click at column 1 a space and row 3 a "3"; extended in UTF-8;
        // SGR; urxvt), focus, the cursor's place, control strings
        {U"[M 3!", std::nullopt}, {U"[M#\xC4\x80\xC3\xBF", std::nullopt}, {U"[<0;10;5M", std::nullopt},
        {U"[<0;10;5m", std::nullopt}, {U"[32;10;5M", std::nullopt}, {U"[I", std::nullopt}, {U"[O", std::nullopt},
        {U"[12;40R", std::nullopt}, {U"]11;rgb:0000/0000/0000\x07", std::nullopt},
        {U"]11;rgb:2323/2626/2727\x1b\\", std::nullopt}, {U"P1$r0m\x1b\\", std::nullopt},
        {U"_app 2 3\x1b\\", std::nullopt},
    };
    for (const Case& c : cases) {
        std::size_t left = 99;
        const AfterEscape after = after_escape(c.rest, &left);
        EXPECT_FALSE(after.lone_escape) << static_cast<int>(c.rest.size());
        EXPECT_EQ(after.key, c.key) << static_cast<int>(c.rest[0]) << " " << static_cast<int>(c.rest.size());
        EXPECT_EQ(left, 0u) << "the whole sequence is read";
    }
    EXPECT_TRUE(after_escape(U"").lone_escape);
    // A key after a complete sequence is left for the next read.
    std::size_t left = 0;
    EXPECT_EQ(after_escape(U"Ox ", &left).key, '8');
    EXPECT_EQ(left, 1u);
}

}  // namespace
}  // namespace zeb::terminal
