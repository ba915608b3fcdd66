#pragma once
// The one module that calls ncurses: it owns the terminal's screen output
// (drawing the cells with ncurses' own diffing, the cursor, resize, the
// bell) and the terminal description. Input never goes through ncurses.

#include <memory>
#include <string>
#include <string_view>

#include "platform/cells.hpp"

namespace platform {

class CursesScreen {
  public:
    struct Setup {
        int in_fd = 0;
        int out_fd = 1;
        std::string term;         // the terminal type (TERM)
        bool monochrome = false;  // show attributes only (NO_COLOR)
    };

    // Opens ncurses on the terminal. On a type with fewer than 16 colours
    // the matching "-16color" type is used when the system has one.
    // Enters the alternate screen. nullptr and a reason when it fails.
    static std::unique_ptr<CursesScreen> open(const Setup& setup, std::string& error);
    ~CursesScreen();
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;

    // Terminal capabilities, as the terminal description gives them.
    [[nodiscard]] std::string cap(const char* name) const;
    [[nodiscard]] std::string cap(const char* name, int parameter) const;
    // The bytes that move the cursor to a 0-based terminal cell.
    [[nodiscard]] std::string goto_bytes(int row0, int col0) const;
    [[nodiscard]] std::string full_scroll_region() const;
    // The strings that enter and leave the alternate screen. ncurses enters
    // that screen while opening and is then kept from switching screens
    // (at endwin and after it), so that a child program runs on the
    // alternate screen too; the backend leaves it at the end.
    [[nodiscard]] const std::string& enter_alternate() const { return enter_alternate_; }
    [[nodiscard]] const std::string& leave_alternate() const { return leave_alternate_; }
    [[nodiscard]] bool has_colour() const { return colour_levels_ > 0; }
    [[nodiscard]] bool utf8() const { return utf8_; }
    [[nodiscard]] const std::string& term() const { return term_; }
    [[nodiscard]] int height() const;
    [[nodiscard]] int width() const;
    // The columns left of the 80-column screen, which stands in the middle
    // of a wider terminal.
    [[nodiscard]] int left_margin() const;

    // Writes the rows that differ from `before` (all rows when null) into
    // the screen image, as many as the terminal has; update() then sends
    // what changed.
    void draw(const CellGrid& cells, const CellGrid* before);
    // Places the cursor; a hidden cursor is left wherever drawing ended.
    void place_cursor(int col, int row, bool visible);
    // The next update repaints the whole terminal.
    void repaint_all();
    // Sends the changes; returns when they are written.
    void update();
    // Clears the screen and shows one line of text at the top.
    void show_notice(std::string_view text);
    // The terminal's new size: the screen image is blank until drawn again.
    void resize(int rows, int columns);
    void ring_bell();

    // Hands the terminal to a child program: the modes found at start,
    // cursor shown (the alternate screen stays). resume() takes it back.
    void suspend();
    void resume();
    // After the program was stopped and the terminal taken again: the
    // cursor's visibility is sent anew and the next update repaints all.
    void after_stop();
    // Ends ncurses for good (the terminal modes found at start).
    void end();
    // The same for whichever screen is open; a plain function, so that it
    // can be registered as an undo.
    static void end_current();
    // ncurses keeps the terminal modes now set as the program's modes.
    void keep_modes();

  private:
    CursesScreen() = default;
    void init_colours();
    void resume_without_clearing();
    [[nodiscard]] int pair_for(int fg, int bg) const;

    struct Private;
    std::unique_ptr<Private> p_;
    std::string term_;
    std::string enter_alternate_;
    std::string leave_alternate_;
    int colour_levels_ = 0;  // 16, 8 (bright foregrounds as bold) or 0
    bool utf8_ = false;
    bool cursor_visible_ = true;
    bool ended_ = false;
};

}  // namespace platform
