// Key codes as the PC BIOS keyboard service gives them: the character code
// when it is not 0, else the scan code times 256.
#pragma once

#include <cstdint>

namespace zeb::dos::bios_key {

inline constexpr std::uint16_t backspace = 8;
inline constexpr std::uint16_t tab = 9;
inline constexpr std::uint16_t enter = 13;
inline constexpr std::uint16_t escape = 27;
inline constexpr std::uint16_t space = 32;

inline constexpr std::uint16_t f1 = 0x3B00;  // F2 to F10 follow, one apart
inline constexpr std::uint16_t home = 0x4700;
inline constexpr std::uint16_t up = 0x4800;
inline constexpr std::uint16_t page_up = 0x4900;
inline constexpr std::uint16_t left = 0x4B00;
inline constexpr std::uint16_t centre = 0x4C00;  // keypad 5 with Num Lock off
inline constexpr std::uint16_t right = 0x4D00;
inline constexpr std::uint16_t end = 0x4F00;
inline constexpr std::uint16_t down = 0x5000;
inline constexpr std::uint16_t page_down = 0x5100;
inline constexpr std::uint16_t insert = 0x5200;
inline constexpr std::uint16_t del = 0x5300;
inline constexpr std::uint16_t shift_tab = 0x0F00;
inline constexpr std::uint16_t f11 = 0x8500;
inline constexpr std::uint16_t f12 = 0x8600;

}  // namespace zeb::dos::bios_key
