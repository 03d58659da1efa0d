// The listing's numbers written without printf read as printf writes them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "tools/bgldump/line_text.hpp"
#include "tools/bgldump/record_text.hpp"
#include "tools/package_text/encodings.hpp"

namespace zeb::tools_test {
namespace {

// Writes the same values once through bgl::LineText and once through a reference, snprintf or the
// text tools, and compares the results. The number tests append each value to one LineText and to
// one expected string in step, with bars between, and compare the wholes at the end, so both sides
// must be extended in the same order. Later tests render short pieces through bgl::text_of or
// bgl::TextRef and compare them one by one.
std::string printed(const char* format, auto... values) {
    // The longest number here is -1e300 with six decimals: sign, 301 digits, point, six decimals
    // and the bar make 310 characters. snprintf cuts a longer result without a word, so a wider
    // case needs a larger buffer.
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

TEST(LineText, NumbersReadAsPrintfWritesThem) {
    bgl::LineText line;
    std::string expected;
    // LLONG_MIN has no positive counterpart in its type, so its digits cannot come from plain
    // negation. The widths are minimums: 9999999999 fills 10 exactly, and -32768 overruns 5 uncut.
    for (long long v : {0LL, 7LL, -1LL, 12345LL, -32768LL, 4294967295LL, 9999999999LL, LLONG_MIN, LLONG_MAX}) {
        for (int width : {0, 5, 10}) {
            line.number(v, static_cast<std::size_t>(width)) << '|';
            expected += printed("%*lld|", width, v);
        }
    }
    // The digit count pads but never cuts: 0x100 with two digits stays 0x100.
    for (unsigned long long v : {0ULL, 0xAULL, 0xFFULL, 0x100ULL, 0xBEEFULL, 0xFFFFFFFFULL, ULLONG_MAX}) {
        for (int digits : {1, 2, 4, 8}) {
            line.hex(v, static_cast<std::size_t>(digits)) << '|';
            line.hex_digits(v, static_cast<std::size_t>(digits)) << '|';
            expected += printed("0x%0*llX|%0*llX|", digits, v, digits, v);
        }
    }
    for (unsigned long long v : {0ULL, 5ULL, 99ULL, 100ULL, 4294967295ULL, ULLONG_MAX}) {
        for (int digits : {0, 1, 2, 4}) {
            line.decimal(v, static_cast<std::size_t>(digits)) << '|';
            expected += printed("%0*llu|", digits, v);
        }
    }
    // Exact ties go to the even neighbour, so without decimals 0.5 gives 0 while 1.5 and 2.5 both
    // give 2. 0.15 is stored just below its decimal value and gives 0.1 with one decimal. A
    // negative value that rounds to zero keeps its sign, as in -0.
    for (double v : {0.0, -0.0, 0.05, 0.15, 0.25, -0.5, 0.5, 1.5, 2.5, 0.0005, 0.0015, -179.956, 179.95605, 1e300,
                     -1e300, -2.5, 359.9995, 5.0e-7, -5.0e-7, 32767.0 * 0.3048, -32768.0 * 0.3048, 1.0e-300}) {
        for (int decimals : {0, 1, 2, 3, 6}) {
            line.fixed(v, decimals) << '|';
            expected += printed("%.*f|", decimals, v);
        }
    }
    for (const char* text : {"", "airport section", "a name of more than twenty-two letters"}) {
        line.left(text, 22) << '|';
        expected += printed("%-22s|", text);
    }
    EXPECT_EQ(line.view(), expected);
    line.clear();
    EXPECT_EQ(line.view(), "");
    const std::string long_text(100000, 'x');  // longer than any buffer it started with
    line << long_text;
    EXPECT_EQ(line.view(), long_text);
}

// The integers of the records' fields as %d and %u write them, each type
// its own way (std::uint8_t as a number, not a letter), and Hex as 0x%0NX.
TEST(LineText, FieldsOfEveryTypeReadAsPrintfWritesThem) {
    bgl::LineText line;
    std::string expected;
    for (std::int16_t v : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{SHRT_MIN}, std::int16_t{SHRT_MAX}}) {
        line << v << '|';
        expected += printed("%d|", v);
    }
    for (std::int32_t v : {0, -1, INT_MIN, INT_MAX}) {
        line << v << '|';
        expected += printed("%d|", v);
    }
    // The casts keep the low bits, so 65535 also tests 255 as a byte. The last Hex drops the 0x
    // and, for UINT_MAX, grows past its four digits.
    for (unsigned v : {0U, 65U, 255U, 65535U, UINT_MAX}) {
        line << static_cast<std::uint8_t>(v) << '|' << static_cast<std::uint16_t>(v) << '|' << static_cast<std::uint32_t>(v)
             << '|' << bgl::Hex{static_cast<std::uint8_t>(v), 2} << '|' << bgl::Hex{static_cast<std::uint16_t>(v), 4}
             << '|' << bgl::Hex{v, 4, false} << '|';
        expected += printed("%u|%u|%u|0x%02X|0x%04X|%04X|", static_cast<std::uint8_t>(v), static_cast<std::uint16_t>(v),
                            v, static_cast<std::uint8_t>(v), static_cast<std::uint16_t>(v), v);
    }
    // The sums, -6442450943 and 6442450942, lie outside 32 bits, so a writer that narrowed them
    // would show.
    for (long long v : {0LL, -2147483648LL - 4294967295LL, 2147483647LL + 4294967295LL}) {
        line << v << '|';
        expected += printed("%lld|", v);
    }
    line << 'A' << "bc";
    expected += "Abc";
    EXPECT_EQ(line.view(), expected);
}

TEST(LineText, HexRunsAndTextsAsTheListingWritesThem) {
    bgl::LineText line;
    const std::uint8_t bytes[] = {0x00, 0x0F, 0x4B, 0xA0, 0xFF};
    line.hex_bytes({bytes, 0}) << '|';
    line.hex_bytes({bytes, 1}) << '|';
    line.hex_bytes(bytes) << '|';
    EXPECT_EQ(line.view(), "|00|" + text::hex_bytes(bytes) + "|");
    EXPECT_EQ(text::hex_bytes(bytes), "00 0F 4B A0 FF");

    // Up to the first NUL; quote, backslash, control and high bytes escaped.
    const std::uint8_t field[] = {'K', '"', '\\', ' ', '~', 0x1F, 0x7F, 0x80, 0xFF, 0, 'X'};
    const bgl::Image image(field);
    // The NUL at index 9 ends the text, so the X behind it must not appear.
    EXPECT_EQ(bgl::text_of([&](bgl::LineText& t) { bgl::quoted_text(t, image, 0, sizeof field); }),
              "\"K\\x22\\x5C ~\\x1F\\x7F\\x80\\xFF\"");
    EXPECT_EQ(bgl::text_of([&](bgl::LineText& t) { bgl::quoted_text(t, image, 0, 3); }), "\"K\\x22\\x5C\"");
    // Starting on the NUL itself leaves an empty text, still quoted.
    EXPECT_EQ(bgl::text_of([&](bgl::LineText& t) { bgl::quoted_text(t, image, 9, 2); }), "\"\"");
}

// The listing's MHz are the text tools' MHz, for every channel a header or
// a frequency table can hold.
TEST(LineText, ChannelsInMegahertzAsTheTextToolsWriteThem) {
    // The counter is an int because a 16-bit one could never pass SHRT_MAX and end the loop.
    // Channel 40 becomes 10800 + 200 = 11000, that is 110.00 MHz.
    for (int channel = SHRT_MIN; channel <= SHRT_MAX; ++channel) {
        const std::string listed = bgl::text_of([&](bgl::LineText& t) { bgl::channel_megahertz(t, channel); });
        ASSERT_EQ(listed, text::megahertz(10800 + 5 * channel)) << channel;
    }
}

TEST(LineText, TextRefWritesTextOrWriter) {
    const std::string name = "the row list of grid row 3";
    // The parameter type makes each argument convert to a TextRef. The temporary lambda passed
    // below lives until its whole expression ends, so text() can still call it.
    const auto show = [](bgl::TextRef what) { return what.text(); };
    EXPECT_EQ(show("an NDB record"), "an NDB record");
    EXPECT_EQ(show(name), name);
    EXPECT_EQ(show([](bgl::LineText& t) { t << "grid row " << -3; }), "grid row -3");
}

}  // namespace
}  // namespace zeb::tools_test
