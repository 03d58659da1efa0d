// Terminal keys turned into BIOS key codes (bios_keys.hpp). The terminal's
// key numbers are those of the terminal library; only the back end and this
// table know them.
#pragma once

#include <cstdint>
#include <optional>

namespace zeb::dos {

// A function key of the terminal library (an arrow, PgDn, a keypad key, ...).
std::optional<std::uint16_t> bios_key_for_function_key(int terminal_key);

// A typed character; only the ASCII range has a PC key behind it here.
std::optional<std::uint16_t> bios_key_for_character(char32_t character);

}  // namespace zeb::dos
