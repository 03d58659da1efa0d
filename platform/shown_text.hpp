// Text from outside (file names, remove.lst, a converter's report) on its way
// to a terminal or a script: shown, never obeyed. Control characters (C0,
// DEL, and C1 as U+0080 to U+009F), and bytes that are no part of a
// well-formed UTF-8 character, could move the cursor, clear the screen or
// change the terminal's state; they become a visible placeholder, or an
// escape that gives the exact bytes back. For a terminal, characters are
// those of the locale's own set where it has one (locale_text.hpp: in
// Latin-1, 0x80 to 0x9F are the C1 controls and every other byte a
// letter); escaped names for scripts are always UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

inline constexpr char kPlaceholder = '?';

// One line of text for a terminal: every control character (line feeds and
// tabs too) and every byte outside a well-formed UTF-8 character is "?".
std::string shown_text(std::string_view text);

// Lines of text for a terminal (a message that quotes a line of a file and
// points into it): the same, but line feeds and tabs are kept.
std::string shown_lines(std::string_view text);

// The same for a report passed on piece by piece as it comes: line feeds,
// tabs and backspaces (the converter's spinner steps back over itself) are
// kept, and a character cut between two pieces is kept back until it is
// whole.
class ShownStream {
public:
    std::string feed(std::string_view piece);
    // What is left of a character that never became whole, as "?".
    std::string finish();

private:
    std::string pending_;
};

// A name in the escaped form of a line for scripts: "\\" for a backslash,
// "\n", "\r" and "\t", and "\xHH" (two lower-case hex digits) for ":", for
// every other control character and for every byte outside a well-formed
// UTF-8 character; all else as it stands. Such a name holds no ":" and no
// line end, and unescaping it gives its bytes exactly.
std::string escaped_name(std::string_view name);

}  // namespace zeb
