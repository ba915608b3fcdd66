// The anchor of Velkor's memory figures: a bare ncurses program (the wide
// ncurses and the C++ library, as Velkor links them) that draws one line and
// waits for a key.
#include <curses.h>

#include <clocale>
#include <string>

int main() {
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    const std::string text = "bare ncurses";
    mvaddstr(0, 0, text.c_str());
    refresh();
    getch();
    endwin();
    return 0;
}
