#pragma once
// Scripts the mouse as a terminal reports it: the pointer's cell with each
// move, press and release, for the screens that act on the cell pointed at
// (the console's mouse must be present).

#include <cstdint>

#include "platform/headless_backend.hpp"

namespace velkor_test {

class MouseScript {
  public:
    // Clicks come this long after what came before, so that two clicks are
    // not taken for a double click unless a test asks for one.
    static constexpr std::int64_t apart_ms = 1000;

    explicit MouseScript(platform::HeadlessBackend& term) : term_(term) {}

    void move(int col, int row) { term_.push_mouse(col, row); }
    // A left press and its release on the cell.
    void click(int col, int row, std::int64_t delay_ms = apart_ms);
    // Two clicks on the cell, the second `gap_ms` after the first.
    void double_click(int col, int row, std::int64_t gap_ms = 100);
    void right_click(int col, int row);
    // Turns of the wheel over the cell: negative up, positive down.
    void wheel(int col, int row, int turns);
    // A press on one cell, the pointer moved with the button held to
    // another, and the release there.
    void drag(int from_col, int from_row, int to_col, int to_row);

  private:
    platform::HeadlessBackend& term_;
};

}  // namespace velkor_test
