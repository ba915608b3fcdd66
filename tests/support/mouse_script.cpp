/*
 * Breaks mouse gestures into single pointer reports queued on the headless backend. Each report
 * carries the whole button state, so a release is simply a report with the button up. A delay sits
 * on a gesture's first report.
 */
#include "support/mouse_script.hpp"

namespace velkor_test {

void MouseScript::click(int col, int row, std::int64_t delay_ms) {
    term_.push_mouse(col, row, false, false, 0, delay_ms);
    term_.push_mouse(col, row, true);
    term_.push_mouse(col, row, false);
}

void MouseScript::double_click(int col, int row, std::int64_t gap_ms) {
    click(col, row);
    click(col, row, gap_ms);
}

void MouseScript::right_click(int col, int row) {
    term_.push_mouse(col, row, false, false, 0, apart_ms);
    term_.push_mouse(col, row, false, true);
    term_.push_mouse(col, row, false, false);
}

void MouseScript::wheel(int col, int row, int turns) {
    for (int i = 0; i < (turns < 0 ? -turns : turns); ++i)
        term_.push_mouse(col, row, false, false, turns < 0 ? -1 : 1);
}

void MouseScript::drag(int from_col, int from_row, int to_col, int to_row) {
    term_.push_mouse(from_col, from_row, false, false, 0, apart_ms);
    term_.push_mouse(from_col, from_row, true);
    int col = from_col, row = from_row;
    // Steps diagonally until one axis is level, then straight: 2,3 to 5,4 reports 3,4, then 4,4,
    // then 5,4. Equal ends give no step.
    while (col != to_col || row != to_row) {
        col += col < to_col ? 1 : col > to_col ? -1 : 0;
        row += row < to_row ? 1 : row > to_row ? -1 : 0;
        term_.push_mouse(col, row, true);
    }
    term_.push_mouse(to_col, to_row, false);
}

}  // namespace velkor_test
