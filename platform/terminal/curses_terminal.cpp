#include "platform/terminal/curses_terminal.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <curses.h>
#include <cwchar>
#include <langinfo.h>
#include <optional>
#include <string>
#include <string_view>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "platform/dos_on_linux/bios_keys.hpp"
#include "platform/dos_on_linux/code_page_437.hpp"
#include "platform/dos_on_linux/pc_attributes.hpp"
#include "platform/installer_signals.hpp"
#include "platform/terminal/keyboard.hpp"
#include "platform/write_all.hpp"

namespace zeb::terminal {

using namespace zeb::dos;

namespace {

// Said on a terminal too small for the screen, in the first form that fits,
// wrapped at spaces.
constexpr std::array<std::string_view, 3> kTooSmall = {"Please enlarge the terminal to 80 x 24.",
                                                       "Enlarge to 80 x 24", "80x24"};
// The smallest terminal that shows the screen: 80 x 24 shows it without its
// last row, the help box's bottom edge.
constexpr int kLeastRows = TextVideo::kRows - 1;
constexpr int kEscapeDelayMs = 25;
// How long to wait for the next character of an escape sequence.
constexpr int kSequenceGapMs = 25;
// Stands for a key that the terminal library decoded inside a sequence.
constexpr char32_t kDecodedKey = 0xFFFF;

// A blocking read fails only when the terminal is gone; answer that as Esc so
// the installer ends instead of waiting for ever.
constexpr int kFailedReadsBeforeGivingUp = 100;

bool colours_refused() {
    const char* no_color = std::getenv("NO_COLOR");
    return no_color && *no_color;
}

struct CursesLook {
    attr_t attributes = A_NORMAL;
    short pair = 0;
};

int pair_number(const TerminalStyle& style, Palette palette) {
    if (palette == Palette::colours16) return 1 + style.background * 16 + style.foreground;
    // Pair 0 is fixed to white on black: give it exactly that combination.
    return (style.background * 8 + style.foreground) ^ 7;
}

// The text in lines of at most width characters, broken at spaces; none
// when a word is longer than the width.
std::optional<std::vector<std::string>> wrapped(std::string_view text, int width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::string_view word = text.substr(at, space == std::string_view::npos ? text.npos : space - at);
        at = space == std::string_view::npos ? text.size() : space + 1;
        if (static_cast<int>(word.size()) > width) return std::nullopt;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        // Appended piece by piece: a C string before a temporary string
        // makes GCC 12 warn of a false -Wrestrict overlap at -O3.
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The request to enlarge the terminal as it fits into columns x rows; the
// shortest form cut when even that does not fit.
std::vector<std::string> too_small_lines(int columns, int rows) {
    for (std::string_view text : kTooSmall) {
        auto lines = wrapped(text, columns);
        if (lines && static_cast<int>(lines->size()) <= rows) return *lines;
    }
    return {std::string(kTooSmall.back().substr(0, static_cast<std::size_t>(std::max(columns, 0))))};
}

// Every mouse-reporting mode a terminal may have been left in, switched off.
constexpr std::string_view kMouseReportingOff = "\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l";

void write_to_terminal(std::string_view text) {
    std::fflush(stdout);
    write_all(STDOUT_FILENO, text);  // a failure: the screen's own writes will tell
}

// A string capability of the terminal description, or null when it has none.
const char* capability(const char* value) {
    return value && value != reinterpret_cast<char*>(-1) && *value ? value : nullptr;
}

// A capability without its delays ("$<50>"), which only a terminal of old
// needed and which the library alone would turn into padding.
std::string without_padding(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t end = text.find('>', at);
        if (text.compare(at, 2, "$<") == 0 && end != std::string_view::npos) {
            at = end;
            continue;
        }
        out += text[at];
    }
    return out;
}

// Whether this process's group owns the terminal.
bool in_the_foreground() { return ::tcgetpgrp(STDOUT_FILENO) == ::getpgrp(); }

}  // namespace

struct CursesTerminal::State {
    SCREEN* screen = nullptr;
    bool active = false;
    bool suspended = false;  // left for the shell, not drawn again since
    // What each code of the text buffer shows as: its glyph where the
    // locale can show it (all of them in UTF-8, é and its kin in Latin-1),
    // else its ASCII stand-in (the lines as "=", "|" and "+").
    std::array<wchar_t, 256> glyphs{};

    void choose_glyphs() {
        for (std::size_t code = 0; code < glyphs.size(); ++code) {
            const char32_t glyph = cp437_to_unicode(static_cast<std::uint8_t>(code));
            char bytes[MB_LEN_MAX];
            std::mbstate_t state{};
            glyphs[code] = std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state) != static_cast<std::size_t>(-1)
                               ? static_cast<wchar_t>(glyph)
                               : static_cast<wchar_t>(ascii_fallback(static_cast<std::uint8_t>(code)));
        }
    }
    Palette palette = Palette::monochrome;
    std::array<CursesLook, 256> looks{};
    std::optional<TextVideo> shown;

    void choose_palette() {
        palette = Palette::monochrome;
        if (!has_colors() || colours_refused() || start_color() == ERR) return;
        if (COLORS >= 16 && COLOR_PAIRS >= 129) {
            palette = Palette::colours16;
        } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
            palette = Palette::colours8;
        }
    }

    void build_looks() {
        const StyleTable styles = build_style_table(palette);
        for (std::size_t attribute = 0; attribute < looks.size(); ++attribute) {
            const TerminalStyle& style = styles[attribute];
            CursesLook look;
            if (style.bold) look.attributes |= A_BOLD;
            if (style.reverse) look.attributes |= A_REVERSE;
            if (style.blink) look.attributes |= A_BLINK;
            if (palette != Palette::monochrome) {
                const int pair = pair_number(style, palette);
                if (pair != 0) {
                    init_pair(static_cast<short>(pair), static_cast<short>(style.foreground),
                              static_cast<short>(style.background));
                }
                look.pair = static_cast<short>(pair);
            }
            looks[attribute] = look;
        }
    }

    bool too_small() const {
        int rows = 0, columns = 0;
        getmaxyx(stdscr, rows, columns);
        return rows < kLeastRows || columns < TextVideo::kColumns;
    }

    void draw() {
        if (!active || !shown) return;
        int rows = 0, columns = 0;
        getmaxyx(stdscr, rows, columns);
        erase();
        if (too_small()) {
            const std::vector<std::string> lines = too_small_lines(columns, rows);
            for (std::size_t row = 0; row < lines.size(); ++row)
                mvaddnstr(static_cast<int>(row), 0, lines[row].c_str(), columns);
            curs_set(0);
            refresh();
            return;
        }
        for (int row = 0; row < std::min(rows, TextVideo::kRows); ++row) {
            for (int column = 0; column < TextVideo::kColumns; ++column) {
                const Cell& cell = shown->cell(column, row);
                const CursesLook& look = looks[cell.attribute];
                const wchar_t glyph = glyphs[cell.character];
                const wchar_t text[2] = {glyph, L'\0'};
                cchar_t wide;
                setcchar(&wide, text, look.attributes, look.pair, nullptr);
                // The last cell of an 80 x 25 terminal is written but reports
                // an error, since the cursor cannot move past it.
                mvadd_wch(row, column, &wide);
            }
        }
        if (shown->cursor_visible() && shown->cursor_row() < rows) {
            move(shown->cursor_row(), shown->cursor_column());
            curs_set(1);
        } else {
            curs_set(0);
        }
        refresh();
    }
};

CursesTerminal::CursesTerminal() : state_(std::make_unique<State>()) {
    if (!::isatty(STDOUT_FILENO)) throw TerminalError("standard output is not a terminal");
    if (!::isatty(STDIN_FILENO)) throw TerminalError("standard input is not a terminal: no key could be read");
    // Our handlers come first, so that the terminal library installs none of
    // its own: its suspend handler would redraw the screen over the report
    // when a conversion is continued.
    catch_ending_signals();
    struct termios shell_mode;
    if (::tcgetattr(STDIN_FILENO, &shell_mode) == 0 && shell_mode.c_cc[VSUSP] != _POSIX_VDISABLE)
        suspend_character_ = static_cast<unsigned char>(shell_mode.c_cc[VSUSP]);
    std::setlocale(LC_ALL, "");
    state_->choose_glyphs();
    const char* term = std::getenv("TERM");
    const std::string term_name = term && *term ? std::string("TERM=") + term : "TERM is not set";
    state_->screen = newterm(nullptr, stdout, stdin);
    if (!state_->screen) throw TerminalError("cannot use this terminal (" + term_name + ")");
    // A terminal that cannot place the cursor (TERM=dumb) cannot show a
    // screen; it is refused before anything is drawn.
    const char* cursor_address = tigetstr("cup");
    if (!cursor_address || cursor_address == reinterpret_cast<char*>(-1)) {
        endwin();
        delscreen(state_->screen);
        state_->screen = nullptr;
        throw TerminalError("the terminal cannot place the cursor (" + term_name + ")");
    }
    state_->active = true;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // Every byte whole: one that is no key is dropped alone.
    meta(stdscr, TRUE);
    // The keypad's application-mode sequences are read alike whatever the
    // terminal description says of them (read_after_escape).
    for (const std::string& sequence : keypad_sequences()) define_key(sequence.c_str(), 0);
    // So are mouse reports, which the library would cut into a mouse key
    // and keys; reporting is switched off, should another program have left
    // it on (a terminal that has no such modes ignores the request).
    const char* mouse_report = tigetstr("kmous");
    if (mouse_report && mouse_report != reinterpret_cast<char*>(-1)) define_key(mouse_report, 0);
    write_to_terminal(kMouseReportingOff);
    set_escdelay(kEscapeDelayMs);
    curs_set(0);
    state_->choose_palette();
    state_->build_looks();
}

CursesTerminal::~CursesTerminal() {
    restore_video_mode();
    if (state_->screen) delscreen(state_->screen);
}

int CursesTerminal::read_video_mode() {
    return state_->palette == Palette::monochrome ? kMonochromeTextMode : kColourTextMode;
}

void CursesTerminal::update(const TextVideo& video) {
    state_->shown = video;
    state_->draw();
}

// Keys are read byte by byte: the only characters with a PC key behind
// them are ASCII, and a byte that begins no character (a Latin-1 é in a
// UTF-8 locale, half of a UTF-8 é in the C locale) is dropped alone instead
// of holding back the keys after it.
std::optional<std::uint16_t> CursesTerminal::read_key() {
    const int key = getch();
    if (key == ERR) {
        if (errno != EINTR && ++failed_reads_ >= kFailedReadsBeforeGivingUp) input_gone_ = true;
        return std::nullopt;
    }
    failed_reads_ = 0;
    if (key >= KEY_MIN) {
        if (key == KEY_RESIZE) state_->draw();
        return bios_key_for_function_key(key);
    }
    if (suspend_character_ && key == *suspend_character_) {
        suspend();
        return std::nullopt;
    }
    if (key != bios_key::escape) return bios_key_for_character(static_cast<char32_t>(key));
    bool resized = false;
    const AfterEscape after = read_after_escape([&resized]() -> std::optional<char32_t> {
        timeout(kSequenceGapMs);
        const int next = getch();
        timeout(-1);
        if (next == ERR) return std::nullopt;
        if (next >= KEY_MIN) {
            if (next == KEY_RESIZE) resized = true;
            return kDecodedKey;
        }
        return static_cast<char32_t>(next);
    });
    if (resized) state_->draw();
    if (after.lone_escape) return bios_key::escape;
    return after.key;
}

// The screen is left as the suspend key leaves a program; when the program
// is continued, it is drawn again in full. A signal that ends the
// installation may have come meanwhile (kill %1 sends SIGTERM, then SIGCONT
// to a stopped job in the background): the screen is then not drawn, for
// the terminal is not ours to touch.
void CursesTerminal::suspend() {
    endwin();
    std::fflush(stdout);
    suspend_program();
    state_->suspended = true;
    if (ending_signal() != 0) return;
    state_->suspended = false;
    clearok(curscr, TRUE);
    state_->draw();
}

// While the screen is too small to be seen, only Esc acts. A signal that
// ends the installation ends the selection as Esc does.
std::uint16_t CursesTerminal::get_key() {
    while (state_->active && !input_gone_ && ending_signal() == 0) {
        if (take_suspend_request()) suspend();
        const auto key = read_key();
        if (!key) continue;
        if (state_->too_small() && *key != bios_key::escape) continue;
        return *key;
    }
    return bios_key::escape;
}

void CursesTerminal::restore_video_mode() {
    if (!state_->active) return;
    state_->active = false;
    // Left already for the shell, or the terminal belongs to another job:
    // its modes are not ours to change (and a background process that
    // tried would be stopped again).
    if (state_->suspended || !in_the_foreground()) return;
    curs_set(1);
    endwin();
    // A terminal without an alternate screen (the Linux console, vt100,
    // ansi) keeps what was drawn: it is cleared, as a PC's video mode was
    // reset, and what comes next starts at the top.
    // Written at once, past the library's own buffer, which would hand it on
    // only after the report had begun.
    if (!capability(tigetstr("smcup"))) {
        if (const char* clear_screen = capability(tigetstr("clear"))) write_to_terminal(without_padding(clear_screen));
    }
    std::fflush(stdout);
}

}  // namespace zeb::terminal
