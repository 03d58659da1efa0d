// Terminal keys turned into BIOS key codes (bios_keys.hpp). The terminal's
// key numbers are those of the terminal library; only the back end and this
// table know them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zeb::terminal {

// A function key of the terminal library (an arrow, PgDn, a keypad key, ...).
std::optional<std::uint16_t> bios_key_for_function_key(int terminal_key);

// A typed character; only the ASCII range has a PC key behind it here.
std::optional<std::uint16_t> bios_key_for_character(char32_t character);

// What an Esc that the terminal library handed over as a character begins.
struct AfterEscape {
    bool lone_escape = false;            // nothing followed at once: the Esc key itself
    std::optional<std::uint16_t> key;    // a sequence that stands for a key of the PC
};

// Reads what follows an Esc. next() gives the next character when one
// arrives at once and nothing otherwise. A control sequence (Esc [ ... final)
// or a single shift (Esc O ...) is read to its end: the keypad's application
// keys give what the PC keypad gives with Num Lock on (8, 2, 4, 6 the
// digits, Enter, "*", ...), plain arrows and PgDn give those keys, and every
// other sequence is dropped. So are the reports a terminal may send
// unasked: mouse reports in every form (the legacy Esc [ M and its three
// characters, SGR's Esc [ < ... M, urxvt's Esc [ ... M), focus and cursor
// reports, and control strings (Esc ], Esc P, Esc _, Esc ^, Esc X) to their
// BEL or Esc \. Esc and another key (Alt+key, Alt+Esc) is dropped too.
AfterEscape read_after_escape(const std::function<std::optional<char32_t>()>& next);

// The keypad's application-mode sequences that read_after_escape decodes.
// The back end takes them from the terminal library, whose terminal
// descriptions disagree on them (one calls keypad 2 the keypad's centre).
std::vector<std::string> keypad_sequences();

}  // namespace zeb::terminal
