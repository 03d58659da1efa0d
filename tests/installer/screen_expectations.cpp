#include "tests/installer/screen_expectations.hpp"

#include "platform/dos_on_linux/code_page_437.hpp"

namespace zeb::installer::checks {

namespace {

std::string printable(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += "<U+" + std::to_string(static_cast<unsigned>(c)) + ">";
        }
    }
    return out;
}

}  // namespace

std::u32string cells_text(const dos::TextVideo& video, int column, int row, int count) {
    std::u32string text;
    for (int offset = row * dos::TextVideo::kColumns + column; count-- > 0; ++offset) {
        text += dos::cp437_to_unicode(
            video.cell(offset % dos::TextVideo::kColumns, offset / dos::TextVideo::kColumns).character);
    }
    return text;
}

::testing::AssertionResult shows(const dos::TextVideo& video, int column, int row, std::u32string_view text,
                                 std::uint8_t attribute) {
    const std::u32string got = cells_text(video, column, row, static_cast<int>(text.size()));
    if (got != text) {
        return ::testing::AssertionFailure() << "at (" << column << ", " << row << ") shows \"" << printable(got)
                                             << "\", not \"" << printable(text) << "\"";
    }
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        const int offset = row * dos::TextVideo::kColumns + column + i;
        const auto& cell = video.cell(offset % dos::TextVideo::kColumns, offset / dos::TextVideo::kColumns);
        if (cell.attribute != attribute) {
            return ::testing::AssertionFailure() << "cell " << i << " of \"" << printable(text) << "\" at ("
                                                 << column << ", " << row << ") has attribute "
                                                 << int{cell.attribute} << ", not " << int{attribute};
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace zeb::installer::checks
