#include "platform/utf8.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace zeb {
namespace {

using namespace std::string_view_literals;

TEST(Utf8, EachPieceIsACharacterAByteThatBeginsNoneOrOneCutShort) {
    struct Case {
        std::string_view text;
        Utf8Piece::Kind kind;
        std::size_t length;
        char32_t value;
    } const cases[] = {
        {"A"sv, Utf8Piece::character, 1, U'A'},
        {"\0"sv, Utf8Piece::character, 1, 0},
        {"\xc3\xa9x"sv, Utf8Piece::character, 2, U'\u00e9'},
        {"\xe2\x82\xac"sv, Utf8Piece::character, 3, U'\u20ac'},
        {"\xf0\x9f\x98\x80"sv, Utf8Piece::character, 4, U'\U0001F600'},
        {"\xf4\x8f\xbf\xbf"sv, Utf8Piece::character, 4, U'\U0010FFFF'},
        {"\xed\x9f\xbf"sv, Utf8Piece::character, 3, U'\ud7ff'},
        {"\xc0\x80"sv, Utf8Piece::malformed, 1, 0},          // overlong
        {"\xc1\xbf"sv, Utf8Piece::malformed, 1, 0},          // overlong
        {"\xe0\x9f\xbf"sv, Utf8Piece::malformed, 1, 0},      // overlong
        {"\xf0\x8f\xbf\xbf"sv, Utf8Piece::malformed, 1, 0},  // overlong
        {"\xed\xa0\x80"sv, Utf8Piece::malformed, 1, 0},      // a surrogate
        {"\xf4\x90\x80\x80"sv, Utf8Piece::malformed, 1, 0},  // beyond U+10FFFF
        {"\xf5\x80\x80\x80"sv, Utf8Piece::malformed, 1, 0},
        {"\x80"sv, Utf8Piece::malformed, 1, 0},              // a stray continuation
        {"\xe2\x28\xa1"sv, Utf8Piece::malformed, 1, 0},
        {"\xe2\x82\x28"sv, Utf8Piece::malformed, 1, 0},      // its third byte
        {"\xe2\x82"sv, Utf8Piece::cut_short, 2, 0},
        {"\xf0\x9f\x98"sv, Utf8Piece::cut_short, 3, 0},
        {"\xc3"sv, Utf8Piece::cut_short, 1, 0},
        {"\xed\xa0"sv, Utf8Piece::malformed, 1, 0},          // wrong before it is cut
    };
    for (const Case& c : cases) {
        const Utf8Piece piece = decode_utf8(c.text, 0);
        EXPECT_EQ(piece.kind, c.kind) << ::testing::PrintToString(c.text);
        EXPECT_EQ(piece.length, c.length) << ::testing::PrintToString(c.text);
        EXPECT_EQ(piece.value, c.value) << ::testing::PrintToString(c.text);
    }
    // Read from the place given, not from the text's start.
    const Utf8Piece second = decode_utf8("x\xc3\xa9"sv, 1);
    EXPECT_EQ(second.kind, Utf8Piece::character);
    EXPECT_EQ(second.value, U'\u00e9');
}

}  // namespace
}  // namespace zeb
