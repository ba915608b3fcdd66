#include "platform/curses_screen.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "codec/cp437.hpp"
#include "platform/pc_colours.hpp"

// ncurses last: its headers define many short names as macros.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace platform {
namespace {

std::string string_cap(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

// Whether the terminal description `name` exists, and its colour count.
int colours_of(const std::string& name, int fd, bool& exists) {
    int err = 0;
    exists = setupterm(name.c_str(), fd, &err) == OK && err == 1;
    const int n = exists ? tigetnum("colors") : -1;
    if (cur_term != nullptr) del_curterm(cur_term);
    return n;
}

// The terminal type to open: TERM itself, or its "-16color" variant when
// TERM has fewer than 16 colours and the variant is installed.
std::string choose_type(const std::string& term, int fd) {
    bool exists = false;
    const int colours = colours_of(term, fd, exists);
    const std::string suffix = "-16color";
    const bool is_variant = term.size() > suffix.size() &&
                            term.compare(term.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (!exists || colours >= 16 || colours <= 0 || is_variant) return term;
    bool variant_exists = false;
    const int variant_colours = colours_of(term + suffix, fd, variant_exists);
    return variant_exists && variant_colours >= 16 ? term + suffix : term;
}

}  // namespace

struct CursesScreen::Private {
    SCREEN* screen = nullptr;
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;
    std::array<wchar_t, 256> glyph{};
    std::array<cchar_t, screen_columns> row{};
};

std::unique_ptr<CursesScreen> CursesScreen::open(const Setup& setup, std::string& error) {
    std::unique_ptr<CursesScreen> s(new CursesScreen);
    s->p_ = std::make_unique<Private>();
    Private& p = *s->p_;

    s->term_ = choose_type(setup.term, setup.out_fd);
    p.out = fdopen(::dup(setup.out_fd), "w");
    p.in = fdopen(::dup(setup.in_fd), "r");
    if (p.out == nullptr || p.in == nullptr) {
        error = "cannot open the terminal";
        return nullptr;
    }
    // The size comes from the terminal itself, before LINES and COLUMNS.
    use_env(TRUE);
    use_tioctl(TRUE);
    p.screen = newterm(s->term_.c_str(), p.out, p.in);
    if (p.screen == nullptr) {
        error = "unknown terminal type \"" + setup.term + "\"";
        return nullptr;
    }
    set_term(p.screen);

    // newterm has entered the alternate screen. From now on ncurses is kept
    // from switching screens; the backend leaves it at the end.
    // ncurses reads these strings from its own copy of the description, so
    // the strings themselves are emptied (tigetstr points into that copy).
    for (const char* name : {"smcup", "rmcup"}) {
        char* cap = tigetstr(name);
        if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) continue;
        (std::strcmp(name, "smcup") == 0 ? s->enter_alternate_ : s->leave_alternate_) = cap;
        cap[0] = '\0';
    }

    // The first update repaints as repaint_all() chooses, not by ncurses'
    // own clear.
    clearok(stdscr, FALSE);
    clearok(newscr, FALSE);
    clearok(curscr, FALSE);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    meta(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    // Input never cuts an update short: the backend reads the keys itself.
    typeahead(-1);

    const char* codeset = nl_langinfo(CODESET);
    s->utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        const auto u = static_cast<wchar_t>(codec::cp437_to_unicode(c));
        const bool unicode = s->utf8_ && wcwidth(u) == 1;
        p.glyph[c] = unicode ? u : static_cast<wchar_t>(codec::cp437_ascii_stand_in(c));
    }

    if (!setup.monochrome && has_colors()) s->init_colours();
    return s;
}

void CursesScreen::init_colours() {
    start_color();
    if (COLORS >= 16 && COLOR_PAIRS >= 256) {
        colour_levels_ = 16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        colour_levels_ = 8;  // bright foregrounds are shown bold
    } else {
        return;
    }
    const int n = colour_levels_;
    // Pair 0 is fixed as white on black, which is PC light grey on black.
    for (int bg = 0; bg < n; ++bg) {
        for (int fg = 0; fg < n; ++fg) {
            const int pair = pair_for(fg, bg);
            if (pair != 0) {
                init_pair(static_cast<short>(pair), static_cast<short>(ansi_colour(fg)),
                          static_cast<short>(ansi_colour(bg)));
            }
        }
    }
}

int CursesScreen::pair_for(int fg, int bg) const {
    return (fg ^ 7) + colour_levels_ * bg;
}

CursesScreen::~CursesScreen() {
    if (!p_) return;
    end();
    if (p_->screen != nullptr) delscreen(p_->screen);
    if (p_->out != nullptr) std::fclose(p_->out);
    if (p_->in != nullptr) std::fclose(p_->in);
}

std::string CursesScreen::cap(const char* name) const {
    return string_cap(name);
}

std::string CursesScreen::cap(const char* name, int parameter) const {
    const std::string s = string_cap(name);
    if (s.empty()) return {};
    const char* out = tiparm(s.c_str(), parameter);
    return out != nullptr ? out : "";
}

std::string CursesScreen::goto_bytes(int row0, int col0) const {
    if (cursor_address == nullptr) return {};
    const char* out = tiparm(cursor_address, row0, col0);
    return out != nullptr ? out : "";
}

std::string CursesScreen::full_scroll_region() const {
    if (change_scroll_region == nullptr) return {};
    const char* out = tiparm(change_scroll_region, 0, LINES - 1);
    return out != nullptr ? out : "";
}

int CursesScreen::height() const {
    return LINES;
}
int CursesScreen::width() const {
    return COLS;
}

int CursesScreen::left_margin() const {
    return std::max(0, (COLS - screen_columns) / 2);
}

void CursesScreen::draw(const CellGrid& cells, const CellGrid* before) {
    Private& p = *p_;
    const int usable_rows = std::min(cells.rows(), LINES);
    const int usable_cols = std::min(screen_columns, COLS);
    const int margin = left_margin();
    for (int r = 0; r < usable_rows; ++r) {
        const auto first = cells.begin() + r * screen_columns;
        if (before != nullptr && r < before->rows() &&
            std::equal(first, first + screen_columns, before->begin() + r * screen_columns)) {
            continue;
        }
        for (int c = 0; c < screen_columns; ++c) {
            const Cell cell = first[c];
            const int fg = cell.attr & 15;
            const int bg = cell.attr >> 4;
            attr_t attrs = A_NORMAL;
            int pair = 0;
            if (colour_levels_ == 16) {
                pair = pair_for(fg, bg);
            } else if (colour_levels_ == 8) {
                pair = pair_for(fg & 7, bg & 7);
                if (fg >= 8) attrs |= A_BOLD;
            } else {
                if (fg >= 8) attrs |= A_BOLD;
                if (bg != 0) attrs |= A_REVERSE;
            }
            const wchar_t text[2] = {p.glyph[cell.ch], L'\0'};
            setcchar(&p.row[static_cast<std::size_t>(c)], text, attrs, static_cast<short>(pair),
                     nullptr);
        }
        mvwadd_wchnstr(stdscr, r, margin, p.row.data(), usable_cols);
    }
}

void CursesScreen::place_cursor(int col, int row, bool visible) {
    if (visible) {
        leaveok(stdscr, FALSE);
        wmove(stdscr, std::clamp(row, 1, LINES) - 1,
              std::clamp(col, 1, std::min(screen_columns, COLS)) - 1 + left_margin());
    } else {
        leaveok(stdscr, TRUE);
    }
    if (visible != cursor_visible_) {
        curs_set(visible ? 1 : 0);
        cursor_visible_ = visible;
    }
}

void CursesScreen::repaint_all() {
    // A terminal that erases in the current background clears first and
    // then draws what is not blank; on one that does not, a clear would
    // cost a blank written into every cell, so every cell is rewritten
    // instead.
    if (tigetflag("bce") > 0) {
        clearok(curscr, TRUE);
    } else {
        redrawwin(stdscr);
    }
}

void CursesScreen::update() {
    wnoutrefresh(stdscr);
    if (isendwin() && colour_levels_ > 0 && tigetflag("bce") <= 0) resume_without_clearing();
    doupdate();
}

// ncurses' first update after endwin clears the screen before it draws. On
// a colour terminal that cannot erase in a colour (no bce) it clears by
// writing a blank into every cell, and then writes every cell again: some
// 2,000 bytes more on each return from a child program. That update goes
// nowhere instead, ending with the cursor at the top left. What it would
// have set on the terminal is then sent here, matching what ncurses now
// believes: the whole screen as scroll region, insert mode off, normal
// attributes in colour pair 0, the cursor's visibility, the cursor at the
// top left. The caller's update then writes every cell once.
void CursesScreen::resume_without_clearing() {
    Private& p = *p_;
    int row = 0;
    int col = 0;
    getyx(stdscr, row, col);
    const bool leave = is_leaveok(stdscr);
    leaveok(stdscr, FALSE);
    wmove(stdscr, 0, 0);
    wnoutrefresh(stdscr);

    std::fflush(p.out);
    const int fd = ::fileno(p.out);
    const int saved = ::dup(fd);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool quiet = saved >= 0 && nowhere >= 0 && ::dup2(nowhere, fd) >= 0;
    if (nowhere >= 0) ::close(nowhere);
    if (quiet) {
        doupdate();
        std::fflush(p.out);
        ::dup2(saved, fd);
        std::string state = full_scroll_region() + string_cap("rmir") + string_cap("sgr0");
        if (set_a_foreground != nullptr && set_a_background != nullptr) {
            state += tiparm(set_a_foreground, COLOR_WHITE);  // pair 0
            state += tiparm(set_a_background, COLOR_BLACK);
        }
        state += string_cap(cursor_visible_ ? "cnorm" : "civis");
        state += goto_bytes(0, 0);
        std::fputs(state.c_str(), p.out);
        std::fflush(p.out);
        // ncurses' own record of the attributes; nothing is sent.
        vid_puts(A_NORMAL, 0, nullptr, [](int c) { return c; });
        redrawwin(stdscr);
    }
    if (saved >= 0) ::close(saved);
    leaveok(stdscr, leave ? TRUE : FALSE);
    wmove(stdscr, row, col);
    wnoutrefresh(stdscr);
}

void CursesScreen::show_notice(std::string_view text) {
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    mvwaddnstr(
        stdscr, 0, 0, text.data(),
        static_cast<int>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(COLS))));
    leaveok(stdscr, TRUE);
    if (cursor_visible_) {
        curs_set(0);
        cursor_visible_ = false;
    }
    clearok(curscr, TRUE);
    update();
}

void CursesScreen::resize(int new_rows, int new_columns) {
    resizeterm(new_rows, new_columns);
    // The margins of a centred screen and the rows below it hold nothing.
    werase(stdscr);
}

void CursesScreen::ring_bell() {
    beep();
}

void CursesScreen::suspend() {
    endwin();
}

void CursesScreen::resume() {
    reset_prog_mode();
    repaint_all();
}

void CursesScreen::after_stop() {
    // The terminal shows the cursor now, whatever ncurses believes.
    curs_set(1);
    if (!cursor_visible_) curs_set(0);
    repaint_all();
}

void CursesScreen::end() {
    if (ended_ || !p_ || p_->screen == nullptr) return;
    ended_ = true;
    end_current();
}

void CursesScreen::end_current() {
    if (!isendwin()) endwin();
}

void CursesScreen::keep_modes() {
    def_prog_mode();
}

}  // namespace platform
