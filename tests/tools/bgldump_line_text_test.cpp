// The listing's numbers written without printf read as printf writes them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "tools/bgldump/line_text.hpp"

namespace zeb::tools_test {
namespace {

std::string printed(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

TEST(LineText, NumbersReadAsPrintfWritesThem) {
    bgl::LineText line;
    std::string expected;
    for (long long v : {0LL, 7LL, -1LL, 12345LL, -32768LL, 4294967295LL, 9999999999LL, LLONG_MIN, LLONG_MAX}) {
        for (int width : {0, 5, 10}) {
            line.number(v, static_cast<std::size_t>(width)) << '|';
            expected += printed("%*lld|", width, v);
        }
    }
    for (unsigned long long v : {0ULL, 0xAULL, 0xFFULL, 0x100ULL, 0xBEEFULL, 0xFFFFFFFFULL, ULLONG_MAX}) {
        for (int digits : {1, 2, 4, 8}) {
            line.hex(v, static_cast<std::size_t>(digits)) << '|';
            line.hex_digits(v, static_cast<std::size_t>(digits)) << '|';
            expected += printed("0x%0*llX|%0*llX|", digits, v, digits, v);
        }
    }
    for (double v : {0.0, -0.0, 0.0005, 0.0015, -179.956, 179.95605, 1e300, -2.5, 359.9995}) {
        for (int decimals : {0, 2, 3, 6}) {
            line.fixed(v, decimals) << '|';
            expected += printed("%.*f|", decimals, v);
        }
    }
    EXPECT_EQ(line.view(), expected);
    line.clear();
    EXPECT_EQ(line.view(), "");
    const std::string long_text(100000, 'x');  // longer than any buffer it started with
    line << long_text;
    EXPECT_EQ(line.view(), long_text);
}

}  // namespace
}  // namespace zeb::tools_test
