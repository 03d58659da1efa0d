#include "platform/dos_on_linux/code_page_437.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/test_support.hpp"

namespace zeb::dos {
namespace {

TEST(CodePage437, ShowsTheScreensGlyphsAndTheControlCodesAsThePcDoes) {
    const std::pair<std::uint8_t, char32_t> cases[] = {
        {0xCD, U'═'}, {0xBA, U'║'}, {0xC9, U'╔'}, {0xBB, U'╗'}, {0xC8, U'╚'}, {0xBC, U'╝'},
        {0xB9, U'╣'}, {0xCC, U'╠'}, {0xFB, U'√'}, {'A', U'A'},  {'~', U'~'},  {0x0A, U'◙'},
        {0x00, U' '}, {0x01, U'☺'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0xE1, U'ß'}, {0xFF, U'\u00A0'},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(cp437_to_unicode(code), expected) << int{code};
    }
}

TEST(CodePage437, GivesEveryCodeAPrintableCharacterOfItsOwn) {
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code) {
        const char32_t unicode = cp437_to_unicode(static_cast<std::uint8_t>(code));
        EXPECT_GE(unicode, U' ') << code;
        EXPECT_TRUE(seen.insert(unicode).second) << "code " << code << " repeats a character";
    }
}

TEST(CodePage437, FallsBackToAsciiWhereUnicodeCannotBeShown) {
    const std::pair<std::uint8_t, char> cases[] = {
        {0xCD, '='}, {0xBA, '|'}, {0xC9, '+'}, {0xBC, '+'}, {0xB9, '+'}, {0xCC, '+'}, {0xC4, '-'},
        {0xFB, '*'}, {'A', 'A'}, {' ', ' '}, {0x00, ' '}, {0x0A, '.'}, {0x7F, '.'}, {0x82, '?'},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(ascii_fallback(code), expected) << int{code};
}

TEST(CodePage437, DecodesUtf8IntoTheCodePageWithAPlaceholder) {
    const std::pair<std::string, std::string> cases[] = {
        {"Z\xc3\xbcrich", "Z\x81rich"},           // ü
        {"\xc3\xa9\xc3\xb1\xc3\x9f", "\x82\xa4\xe1"},  // é ñ ß
        {"\xe2\x82\xac", "\xfe"},                // € has no glyph
        {"\xe6\x9d\xb1\xf0\x9f\x98\x80", "\xfe\xfe"},  // one placeholder per character
        {"Caf\xe9", "Caf\xfe"},                   // a Latin-1 byte is no UTF-8
        {"\xc3", "\xfe"},                         // cut short
        {"\xc0\xaf", "\xfe\xfe"},                 // an overlong form
        {"\xe2\x94\x80", "\xc4"},                 // ─ is in the code page
    };
    for (const auto& [utf8, expected] : cases) EXPECT_EQ(utf8_to_cp437(utf8), expected) << utf8;
    for (int code = 128; code < 256; ++code) {
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(code))), code) << code;
    }
}

// In a Latin-1 locale a name's bytes are Latin-1 letters, shown by their
// glyphs (they were placeholders, no UTF-8); in UTF-8 and in the C locale
// names are UTF-8. In a child process: the locale is the process's.
TEST(CodePage437, NamesAreReadInTheLocalesOwnCharacterSet) {
    testing::TempFolder locales;
    const testing::RunResult made = testing::run_program(
        {"/usr/bin/localedef", "-i", "en_US", "-f", "ISO-8859-1", locales.file("en_US.ISO-8859-1")}, "/");
    if (made.status != 0 || !locales.exists("en_US.ISO-8859-1")) GTEST_SKIP() << "no Latin-1 locale: " << made.output;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("LOCPATH", locales.path().c_str(), 1);
        if (!std::setlocale(LC_CTYPE, "en_US.ISO-8859-1")) ::_exit(3);
        const bool latin1 = text_to_cp437("Caf\xe9 Z\xfcrich \xa4") == "Caf\x82 Z\x81rich \xfe";
        std::setlocale(LC_CTYPE, "C");
        const bool utf8 = text_to_cp437("Caf\xc3\xa9") == "Caf\x82";
        ::_exit(latin1 && utf8 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace zeb::dos
