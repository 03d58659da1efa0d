#include "platform/terminal/keyboard.hpp"

#include <array>
#include <curses.h>
#include <utility>

#include "platform/dos_on_linux/bios_keys.hpp"

namespace zeb::terminal {

using namespace zeb::dos;

namespace {

struct KeyMapping {
    int terminal_key;
    std::uint16_t bios_key;
};

// The keypad keys (KEY_A1 to KEY_C3) are those that a terminal description
// names for the keypad with Num Lock off; the back end leaves the keypad's
// own sequences to read_after_escape.
constexpr auto kFunctionKeys = std::to_array<KeyMapping>({
    {KEY_UP, bios_key::up},
    {KEY_DOWN, bios_key::down},
    {KEY_LEFT, bios_key::left},
    {KEY_RIGHT, bios_key::right},
    {KEY_NPAGE, bios_key::page_down},
    {KEY_PPAGE, bios_key::page_up},
    {KEY_HOME, bios_key::home},
    {KEY_END, bios_key::end},
    {KEY_IC, bios_key::insert},
    {KEY_DC, bios_key::del},
    {KEY_A1, bios_key::home},
    {KEY_A3, bios_key::page_up},
    {KEY_B2, bios_key::centre},
    {KEY_C1, bios_key::end},
    {KEY_C3, bios_key::page_down},
    {KEY_BTAB, bios_key::shift_tab},
    {KEY_ENTER, bios_key::enter},
    {KEY_BACKSPACE, bios_key::backspace},
    {KEY_F(1), bios_key::f1},
    {KEY_F(2), bios_key::f1 + 0x100},
    {KEY_F(3), bios_key::f1 + 0x200},
    {KEY_F(4), bios_key::f1 + 0x300},
    {KEY_F(5), bios_key::f1 + 0x400},
    {KEY_F(6), bios_key::f1 + 0x500},
    {KEY_F(7), bios_key::f1 + 0x600},
    {KEY_F(8), bios_key::f1 + 0x700},
    {KEY_F(9), bios_key::f1 + 0x800},
    {KEY_F(10), bios_key::f1 + 0x900},
    {KEY_F(11), bios_key::f11},
    {KEY_F(12), bios_key::f12},
});

constexpr char32_t kEscape = 0x1B;

// The final character of Esc O x in keypad application mode, and the key
// the PC keypad gives there with Num Lock on.
struct KeypadKey {
    char final;
    std::uint16_t bios_key;
};
constexpr auto kKeypad = std::to_array<KeypadKey>({
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'},
    {'w', '7'}, {'x', '8'}, {'y', '9'}, {'M', bios_key::enter}, {'j', '*'}, {'k', '+'},
    {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'X', '='},
});

// Plain cursor keys in either cursor mode (Esc [ A or Esc O A).
std::optional<std::uint16_t> cursor_key(char32_t final) {
    switch (final) {
    case 'A': return bios_key::up;
    case 'B': return bios_key::down;
    case 'C': return bios_key::right;
    case 'D': return bios_key::left;
    default: return std::nullopt;
    }
}

bool is_parameter(char32_t c) { return c >= 0x20 && c <= 0x3F; }  // parameters and intermediates
bool is_final(char32_t c) { return c >= 0x40 && c <= 0x7E; }

// A terminal's report or string that is read only to be dropped is given
// no more than this; what comes after is read as keys again.
constexpr int kLongestString = 4096;

// The legacy mouse report Esc [ M Cb Cx Cy: three characters that may be
// anything (a click at column 1 is a space), each of them one or, where the
// terminal extends the coordinates past 223 in UTF-8, two bytes.
void drop_mouse_report(const std::function<std::optional<char32_t>()>& next) {
    for (int i = 0; i < 3; ++i) {
        const auto c = next();
        if (!c) return;
        if (*c >= 0xC2 && *c <= 0xDF) next();
    }
}

// A control string (Esc ] ..., Esc P ..., Esc _ ..., Esc ^ ..., Esc X ...:
// a colour or status the terminal reports) up to its end, BEL or Esc \.
void drop_control_string(const std::function<std::optional<char32_t>()>& next) {
    for (int i = 0; i < kLongestString; ++i) {
        const auto c = next();
        if (!c || *c == 0x07) return;
        if (*c == kEscape) {
            next();  // the "\\" of the string terminator
            return;
        }
    }
}

bool introduces_control_string(char32_t c) { return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X'; }

// Reads parameters up to the final character; nothing when the sequence
// broke off (no character came, or one that cannot stand in a sequence).
std::optional<char32_t> read_to_final(const std::function<std::optional<char32_t>()>& next,
                                      std::u32string& parameters) {
    while (auto c = next()) {
        if (is_final(*c)) return c;
        if (!is_parameter(*c)) return std::nullopt;
        parameters += *c;
    }
    return std::nullopt;
}

// A sequence whose introducer (the character after the Esc) is given.
std::optional<std::uint16_t> read_sequence(char32_t introducer,
                                           const std::function<std::optional<char32_t>()>& next) {
    std::u32string parameters;
    if (introducer == '[') {
        auto final = read_to_final(next, parameters);
        if (!final) return std::nullopt;
        // The Linux console's F1 to F5: Esc [ [ A to Esc [ [ E.
        if (*final == '[' && parameters.empty()) {
            next();
            return std::nullopt;
        }
        if (*final == 'M' && parameters.empty()) {
            drop_mouse_report(next);
            return std::nullopt;
        }
        if (parameters.empty()) return cursor_key(*final);
        if (parameters == U"6" && *final == '~') return bios_key::page_down;
        return std::nullopt;
    }
    if (introducer == 'O') {
        auto final = read_to_final(next, parameters);
        if (!final || !parameters.empty()) return std::nullopt;
        for (const KeypadKey& key : kKeypad) {
            if (static_cast<char32_t>(key.final) == *final) return key.bios_key;
        }
        return cursor_key(*final);
    }
    if (introduces_control_string(introducer)) drop_control_string(next);
    return std::nullopt;  // Alt and a key
}

}  // namespace

std::optional<std::uint16_t> bios_key_for_function_key(int terminal_key) {
    for (const KeyMapping& mapping : kFunctionKeys) {
        if (mapping.terminal_key == terminal_key) return mapping.bios_key;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> bios_key_for_character(char32_t character) {
    if (character == 0x7F) return bios_key::backspace;  // most terminals send DEL for Backspace
    if (character == '\n') return bios_key::enter;
    if (character == 0 || character > 0x7F) return std::nullopt;
    return static_cast<std::uint16_t>(character);
}

AfterEscape read_after_escape(const std::function<std::optional<char32_t>()>& next) {
    auto first = next();
    if (!first) return AfterEscape{true, std::nullopt};
    if (*first == kEscape) {
        // Esc twice at once is Alt with Esc: dropped, as Alt with any key
        // (Esc pressed twice comes as two lone Escs).
        return AfterEscape{};
    }
    return AfterEscape{false, read_sequence(*first, next)};
}

std::vector<std::string> keypad_sequences() {
    std::vector<std::string> sequences;
    for (const KeypadKey& key : kKeypad) sequences.push_back(std::string("\x1bO") + key.final);
    return sequences;
}

}  // namespace zeb::terminal
