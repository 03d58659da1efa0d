#include "platform/terminal/curses_terminal.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <curses.h>
#include <langinfo.h>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/dos/bios_keys.hpp"
#include "platform/dos/code_page_437.hpp"
#include "platform/dos/pc_attributes.hpp"
#include "platform/terminal/keyboard.hpp"

namespace zeb::terminal {

using namespace zeb::dos;

namespace {

constexpr const char* kTooSmall = "Please enlarge the terminal to 80 x 24.";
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

}  // namespace

struct CursesTerminal::State {
    SCREEN* screen = nullptr;
    bool active = false;
    bool unicode = true;  // whether the locale can show the box-drawing characters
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
            mvaddnstr(0, 0, kTooSmall, columns);
            curs_set(0);
            refresh();
            return;
        }
        for (int row = 0; row < std::min(rows, TextVideo::kRows); ++row) {
            for (int column = 0; column < TextVideo::kColumns; ++column) {
                const Cell& cell = shown->cell(column, row);
                const CursesLook& look = looks[cell.attribute];
                const wchar_t glyph = unicode ? static_cast<wchar_t>(cp437_to_unicode(cell.character))
                                              : static_cast<wchar_t>(ascii_fallback(cell.character));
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
    std::setlocale(LC_ALL, "");
    state_->unicode = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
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
    // The keypad's application-mode sequences are read alike whatever the
    // terminal description says of them (read_after_escape).
    for (const std::string& sequence : keypad_sequences()) define_key(sequence.c_str(), 0);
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

std::optional<std::uint16_t> CursesTerminal::read_key() {
    wint_t key = 0;
    const int kind = get_wch(&key);
    if (kind == ERR) {
        if (errno != EINTR && ++failed_reads_ >= kFailedReadsBeforeGivingUp) input_gone_ = true;
        return std::nullopt;
    }
    failed_reads_ = 0;
    if (kind == KEY_CODE_YES) {
        if (key == KEY_RESIZE) state_->draw();
        return bios_key_for_function_key(static_cast<int>(key));
    }
    if (key != bios_key::escape) return bios_key_for_character(static_cast<char32_t>(key));
    bool resized = false;
    const AfterEscape after = read_after_escape([&resized]() -> std::optional<char32_t> {
        timeout(kSequenceGapMs);
        wint_t next = 0;
        const int next_kind = get_wch(&next);
        timeout(-1);
        if (next_kind == ERR) return std::nullopt;
        if (next_kind == KEY_CODE_YES) {
            if (next == KEY_RESIZE) resized = true;
            return kDecodedKey;
        }
        return static_cast<char32_t>(next);
    });
    if (resized) state_->draw();
    if (after.lone_escape) return bios_key::escape;
    return after.key;
}

// While the screen is too small to be seen, only Esc acts.
std::uint16_t CursesTerminal::get_key() {
    while (state_->active && !input_gone_) {
        const auto key = read_key();
        if (!key) continue;
        if (state_->too_small() && *key != bios_key::escape) continue;
        return *key;
    }
    return bios_key::escape;
}

void CursesTerminal::restore_video_mode() {
    if (!state_->active) return;
    curs_set(1);
    endwin();
    state_->active = false;
    std::fflush(stdout);
}

}  // namespace zeb::terminal
