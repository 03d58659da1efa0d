// Text from outside on its way to a terminal: controls and broken UTF-8 as
// "?", a character cut between two pieces of a report kept whole, and the
// escaped form that gives the exact bytes back.
#include "platform/shown_text.hpp"

#include <gtest/gtest.h>

namespace zeb {
namespace {

TEST(ShownText, ControlsAndBrokenUtf8BecomeOnePlaceholderEach) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"Z\x1b[2J\x1b[HNOTE", "Z?[2J?[HNOTE"},
        {"a\nb\tc\rd\x7f", "a?b?c?d?"},
        {"Z\xc3\xbcrich \xe2\x82\xac", "Z\xc3\xbcrich \xe2\x82\xac"},  // ü and € stay
        {"c1 \xc2\x85 \xc2\x9b", "c1 ? ?"},                                // NEL and CSI as UTF-8
        {"latin \xe9 \x9b", "latin ? ?"},                                  // single bytes of no character
        {"cut \xe2\x82", "cut ??"},                                        // a character that never ends
        {"\xed\xa0\x80 \xc0\xaf", "??? ??"},                               // a surrogate, an overlong "/"
    };
    for (const auto& c : cases) EXPECT_EQ(shown_text(c.in), c.out) << c.in;
}

// A message that quotes lines of a file keeps their line ends and tabs,
// and nothing else that moves the cursor.
TEST(ShownText, LinesKeepTheirLineEndsAndTabsOnly) {
    EXPECT_EQ(shown_lines("a.txt:1:\n\tx = \"\x1b[2J\b\r\x7f\xc2\x9b\xe9\"\n  ^"), "a.txt:1:\n\tx = \"?[2J?????\"\n  ^");
}

TEST(ShownText, AReportKeepsItsLineEndsTabsAndSpinnerAndCharactersCutBetweenPieces) {
    const std::string report = "Installing Z\xc3\xbc\x1b[2J\n\tdone \xe2\x82\xac |\b/\b\r\n";
    const std::string shown = "Installing Z\xc3\xbc?[2J\n\tdone \xe2\x82\xac |\b/\b?\n";
    for (std::size_t cut = 0; cut <= report.size(); ++cut) {
        ShownStream stream;
        std::string out = stream.feed(report.substr(0, cut));
        out += stream.feed(report.substr(cut));
        out += stream.finish();
        EXPECT_EQ(out, shown) << "cut at " << cut;
    }
    ShownStream broken;
    std::string ended = broken.feed("end \xe2\x82");
    ended += broken.finish();
    EXPECT_EQ(ended, "end ??");
}

TEST(ShownText, EscapedNamesHoldNoSeparatorOrLineEndAndKeepTheirBytes) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"P: up to date", "P\\x3a up to date"},
        {"new\nline\r\ttab", "new\\nline\\r\\ttab"},
        {"back\\slash", "back\\\\slash"},
        {"esc\x1b\x7f", "esc\\x1b\\x7f"},
        {"c1\xc2\x85", "c1\\xc2\\x85"},
        {"latin\xe9", "latin\\xe9"},
        {"Z\xc3\xbcrich", "Z\xc3\xbcrich"},
    };
    for (const auto& c : cases) EXPECT_EQ(escaped_name(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zeb
