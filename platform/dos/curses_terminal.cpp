#include "platform/dos/curses_terminal.hpp"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <curses.h>
#include <langinfo.h>
#include <optional>
#include <string_view>

#include "platform/dos/bios_keys.hpp"
#include "platform/dos/code_page_437.hpp"
#include "platform/dos/keyboard.hpp"
#include "platform/dos/pc_attributes.hpp"

namespace zeb::dos {

namespace {

constexpr const char* kTooSmall = "Please enlarge the terminal to 80 x 25.";
constexpr int kEscapeDelayMs = 25;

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

    void draw() {
        if (!active || !shown) return;
        int rows = 0, columns = 0;
        getmaxyx(stdscr, rows, columns);
        erase();
        if (rows < TextVideo::kRows || columns < TextVideo::kColumns) {
            mvaddnstr(0, 0, kTooSmall, columns);
            curs_set(0);
            refresh();
            return;
        }
        for (int row = 0; row < TextVideo::kRows; ++row) {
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
        if (shown->cursor_visible()) {
            move(shown->cursor_row(), shown->cursor_column());
            curs_set(1);
        } else {
            curs_set(0);
        }
        refresh();
    }
};

CursesTerminal::CursesTerminal() : state_(std::make_unique<State>()) {
    std::setlocale(LC_ALL, "");
    state_->unicode = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
    state_->screen = newterm(nullptr, stdout, stdin);
    if (!state_->screen) throw TerminalError("cannot use this terminal (is TERM set?)");
    state_->active = true;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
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

std::uint16_t CursesTerminal::get_key() {
    int failed_reads = 0;
    while (state_->active) {
        wint_t key = 0;
        const int kind = get_wch(&key);
        if (kind == ERR) {
            if (errno != EINTR && ++failed_reads >= kFailedReadsBeforeGivingUp) break;
            continue;
        }
        failed_reads = 0;
        if (kind == KEY_CODE_YES) {
            if (key == KEY_RESIZE) {
                state_->draw();
                continue;
            }
            if (auto bios = bios_key_for_function_key(static_cast<int>(key))) return *bios;
        } else if (auto bios = bios_key_for_character(static_cast<char32_t>(key))) {
            return *bios;
        }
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

}  // namespace zeb::dos
