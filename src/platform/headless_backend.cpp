/*
 * Simulates a console in memory: input comes from a queue of timed events, and time is a
 * millisecond counter that the code moves itself. The push functions build events and append them
 * through push. wait_input moves the clock and hands over what is due, while flush_input drops it.
 * The output calls record what they were given in public fields.
 */
#include "platform/headless_backend.hpp"

#include <algorithm>

namespace platform {

std::int64_t HeadlessBackend::last_script_time() const {
    // The later of the two counts: with the clock at 500 and the last event due at 300, a delay of
    // 100 gives 600, not 400.
    return script_.empty() ? clock_ : std::max(clock_, script_.back().at_ms);
}

void HeadlessBackend::push(const codec::InputEvent& event, std::int64_t delay_ms) {
    // Delays must not be negative, as wait_input and flush_input look only at the front and need
    // the queue in time order.
    script_.push_back({last_script_time() + delay_ms, event});
}

void HeadlessBackend::push_char(std::uint8_t ch, std::int64_t delay_ms) {
    push(codec::InputEvent::from_key(codec::PcKey{ch, 0}), delay_ms);
}

void HeadlessBackend::push_scan(std::uint8_t scan, std::int64_t delay_ms) {
    push(codec::InputEvent::from_key(codec::PcKey{0, scan}), delay_ms);
}

void HeadlessBackend::push_text(std::string_view text) {
    for (char c : text)
        push_char(static_cast<std::uint8_t>(c));
}

void HeadlessBackend::push_resize(int columns, int rows, std::int64_t delay_ms) {
    push(codec::InputEvent::resized(columns, rows), delay_ms);
}

void HeadlessBackend::push_mouse(int col, int row, bool left, bool right, int wheel,
                                 std::int64_t delay_ms) {
    // What the report was follows from the buttons held before it, as a
    // terminal's press, release and motion reports tell.
    codec::MouseAction action = codec::MouseAction::move;
    if (wheel != 0) {
        action = wheel < 0 ? codec::MouseAction::wheel_up : codec::MouseAction::wheel_down;
    } else if (left && !left_held_) {
        action = codec::MouseAction::left_press;
    } else if (right && !right_held_) {
        action = codec::MouseAction::right_press;
    } else if ((!left && left_held_) || (!right && right_held_)) {
        action = codec::MouseAction::release;
    }
    // A wheel turn leaves the held buttons as they were, so the next report is still compared with
    // the last button state.
    if (wheel == 0) {
        left_held_ = left;
        right_held_ = right;
    }
    push(codec::InputEvent::mouse(col, row, left, right, wheel, action), delay_ms);
}

void HeadlessBackend::present(const CellGrid& cells, const CursorState& cursor) {
    presented = cells;
    presented_cursor = cursor;
    ++presents;
    if (on_present) on_present(cells);
}

void HeadlessBackend::wait_input(int timeout_ms, std::deque<codec::InputEvent>& out) {
    if (script_.empty()) {
        // A negative time-out waits without limit, which could never end here.
        if (timeout_ms < 0) throw ScriptExhausted();
        clock_ += timeout_ms;
        return;
    }
    const std::int64_t due = script_.front().at_ms;
    if (due > clock_) {
        // With the clock at 100, a time-out of 50 and an event due at 200, the clock stops at 150
        // and nothing is delivered.
        if (timeout_ms >= 0 && due > clock_ + timeout_ms) {
            clock_ += timeout_ms;
            return;
        }
        clock_ = due;
    }
    while (!script_.empty() && script_.front().at_ms <= clock_) {
        codec::InputEvent event = script_.front().event;
        // Stamped with its due time, which lies before the clock when sleep_ms has passed it.
        event.at_ms = script_.front().at_ms;
        // The new size holds before the caller sees the event.
        if (event.kind == codec::InputEvent::Kind::resize) set_size(event.col, event.row);
        out.push_back(event);
        script_.pop_front();
    }
}

bool HeadlessBackend::copy_to_clipboard(std::string_view text) {
    if (!clipboard_works_) return false;
    clipboard = text;
    ++clipboard_copies;
    return true;
}

void HeadlessBackend::sleep_ms(int ms) {
    clock_ += ms;
}

void HeadlessBackend::beep(int /*hz*/, int /*ms*/) {
    ++beeps;
}

void HeadlessBackend::flush_input() {
    while (!script_.empty() && script_.front().at_ms <= clock_)
        script_.pop_front();
}

void HeadlessBackend::begin_child(int text_colour) {
    ++children_started;
    in_child = true;
    child_text_colour = text_colour;
}

void HeadlessBackend::end_child() {
    in_child = false;
}

void HeadlessBackend::console_write(std::string_view text, int fg) {
    console_text.append(text);
    console_colours.push_back(fg);
}

void HeadlessBackend::fatal(int code) {
    throw RuntimeErrorExit(code);
}

}  // namespace platform
