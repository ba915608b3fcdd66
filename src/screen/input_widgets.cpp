#include "screen/input_widgets.hpp"

#include <algorithm>
#include <string>

#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/primitives.hpp"

namespace screen {
namespace {

constexpr int max_prompt_shown = 80;
constexpr int max_field_length = 255;  // cells on the screen, at most

struct Field {
    int col = 1;
    int row = 1;
    int length = 1;    // cells on the screen
    int capacity = 1;  // characters the text may hold (at least length)
    std::string text;
    int cursor = 0;  // 0-based place in the text
    int first = 0;   // the place shown in the field's first cell
    bool insert = false;
    int prompt_col = 1;  // the prompt's first cell, on the field's row, up to the field
    // A Y/N question: a click on the prompt answers as one on the field.
    bool prompt_answers = false;

    [[nodiscard]] int size() const { return static_cast<int>(text.size()); }
    // The place behind the text, or the last place when the text is full.
    [[nodiscard]] int behind_text() const { return std::min(size(), capacity - 1); }
    // Scrolls so that the cursor's place is shown.
    void follow_cursor() {
        first = std::clamp(first, std::max(cursor - length + 1, 0), cursor);
    }
};

void draw_field(const InputSettings& s, Field& f) {
    f.follow_cursor();
    std::string cells = f.text.substr(std::min(static_cast<std::size_t>(f.first), f.text.size()),
                                      static_cast<std::size_t>(f.length));
    cells.resize(static_cast<std::size_t>(f.length), static_cast<char>(s.pad_char));
    put_text(f.col, f.row, s.field_fg, s.field_bg, cells);
    move_cursor(f.col + f.cursor - f.first, f.row);
    if (f.insert)
        block_cursor();
    else
        normal_cursor();
}

// Places the prompt (in its box) and returns the field behind it.
Field lay_out(const InputSettings& s, int left, int row, int field_length, std::string_view prompt,
              int border_style) {
    const bool boxed = border_style != 0;
    prompt = prompt.substr(0, max_prompt_shown);
    const int prompt_length = static_cast<int>(prompt.size());
    if (left == 0) left = 2;
    const int top_row = boxed ? row - 1 : row;
    if (top_row < 1 || top_row > 25) row = 2;
    const int width = field_length + prompt_length + 1;
    // The box's right edge is column left + width, which must stay on the
    // screen; without a box the field ends one column further left.
    const int last_column = boxed ? 80 : 81;
    if (left + width > last_column) left = last_column - width;
    left = std::max(left, 1);

    Field f;
    f.length = field_length;
    f.row = row;
    if (boxed) {
        draw_box(left, row - 1, left + width, row + 1, s.box_fg, s.box_bg, border_style);
        put_text(left + 1, row, s.prompt_fg, s.prompt_bg, prompt);
        f.col = left + 1 + prompt_length;
    } else {
        put_text(left, row, s.prompt_fg, s.prompt_bg, prompt);
        f.col = left + prompt_length;
    }
    f.prompt_col = f.col - prompt_length;
    return f;
}

void refuse(const InputSettings& s) {
    if (s.beep) platform::beep(500, 50);
}

// An exit key counts as typed: a code from 128 up only when it came from an
// extended key or the mouse, so that a typed character 133 is not the left
// mouse button.
bool is_exit_key(const InputSettings& s, std::uint8_t key, bool extended) {
    return s.exit_keys.contains(key) && (key < 128 || extended);
}

enum class Ending { store, keep };

// The mouse on the field: in a text field a left click puts the cursor on
// the place shown in the cell clicked (not past the place behind the text);
// on the Y/N field, and on the question's text unless the question is one
// that only the field answers, it is the left mouse button, which ends the
// input and stores the answer shown. The right button keeps its meaning
// wherever it is pressed. False when the action goes on as its key code;
// anything else the mouse does changes nothing.
bool point(Field& f, const MouseReport& m, bool yes_no) {
    if (m.kind == MouseKind::right_press) return false;
    if (!m.left_click() || m.row != f.row) return true;
    const bool on_field = m.col >= f.col && m.col < f.col + f.length;
    const bool on_prompt = m.col >= f.prompt_col && m.col < f.col;
    if (yes_no) return !(on_field || (on_prompt && f.prompt_answers));  // the left button
    if (!on_field) return true;
    f.cursor = std::min(f.first + m.col - f.col, f.behind_text());
    return true;
}

// Edits the field until a key ends it.
Ending edit(InputSettings& s, Field& f, bool yes_no) {
    forget_last_click();
    for (;;) {
        draw_field(s, f);
        std::uint8_t key = read_pointer_key();
        if (const MouseReport* m = pointer_event(); m && point(f, *m, yes_no)) continue;
        const bool extended = extended_key();
        if (yes_no && !extended && key >= 'a' && key <= 'z')
            key = static_cast<std::uint8_t>(key - 'a' + 'A');
        s.last_key = key;
        if (is_exit_key(s, key, extended)) return key == key::esc ? Ending::keep : Ending::store;

        if (extended) {
            switch (key) {
                case key::left:
                case key::mouse_left:
                    f.cursor = std::max(f.cursor - 1, 0);
                    break;
                case key::right:
                case key::mouse_right:
                    f.cursor = std::min(f.cursor + 1, f.behind_text());
                    break;
                case key::home:
                    f.cursor = 0;
                    break;
                case key::end:
                    f.cursor = f.behind_text();
                    break;
                case key::ins:
                    if (yes_no)
                        refuse(s);
                    else
                        f.insert = !f.insert;
                    break;
                case key::del:
                    if (f.cursor < f.size()) f.text.erase(static_cast<std::size_t>(f.cursor), 1);
                    break;
                case key::alt_d:
                    f.text.clear();
                    f.cursor = 0;
                    break;
                case key::mouse_left_button:
                    return Ending::store;
                case key::mouse_right_button:
                    if (s.right_button_cancels) return Ending::keep;
                    refuse(s);
                    break;
                case key::mouse_up:
                case key::mouse_down:
                    break;
                default:
                    refuse(s);
                    break;
            }
            continue;
        }

        if (key == key::enter) return Ending::store;
        if (key == key::backspace) {
            if (f.cursor > 0) {
                --f.cursor;
                f.text.erase(static_cast<std::size_t>(f.cursor), 1);
            }
            continue;
        }
        if (key < 32) continue;  // other control characters, Esc among them
        if (yes_no && key != 'Y' && key != 'N') {
            refuse(s);
            continue;
        }
        const char c = static_cast<char>(key);
        if (f.insert) {
            if (f.size() >= f.capacity) continue;  // full: ignored, without the beep
            f.text.insert(static_cast<std::size_t>(f.cursor), 1, c);
        } else if (f.cursor < f.size()) {
            f.text[static_cast<std::size_t>(f.cursor)] = c;
        } else {
            f.text.push_back(c);
        }
        f.cursor = std::min(f.cursor + 1, f.capacity - 1);
        if (yes_no) return Ending::store;
    }
}

// Shows the prompt and field, edits it, and gives back the cursor as it was.
// Returns whether the edited text is to be stored; `text` is the field's
// start and final content, and `most` the capacity of the caller's text.
Ending run_field(int left, int row, int field_length, int text_length, std::string_view prompt,
                 int border_style, std::string& text, bool yes_no, int most,
                 QuestionText question_text = QuestionText::inert) {
    InputSettings& s = input_settings();
    const platform::CursorState cursor_before = platform::cursor();
    field_length = std::clamp(field_length, 1, std::min(most, max_field_length));
    Field f = lay_out(s, left, row, field_length, prompt, border_style);
    f.capacity = std::clamp(text_length, field_length, most);
    f.text = text.substr(0, static_cast<std::size_t>(f.capacity));
    f.cursor = s.cursor_at_start ? 0 : f.behind_text();
    f.insert = !yes_no && s.insert_mode;
    f.prompt_answers = yes_no && question_text == QuestionText::answers;
    const Ending ending = edit(s, f, yes_no);
    f.cursor = std::min(f.cursor, f.capacity - 1);
    draw_field(s, f);
    text = f.text;
    platform::cursor() = cursor_before;
    return ending;
}

template <std::size_t Capacity>
void input_text(int left, int row, int field_length, std::string_view prompt, int border_style,
                codec::FixedText<Capacity>& text, int text_length) {
    std::string edited = text.str();
    if (run_field(left, row, field_length, text_length, prompt, border_style, edited, false,
                  static_cast<int>(Capacity)) == Ending::store)
        text = edited;
}

}  // namespace

InputSettings& input_settings() {
    static InputSettings instance;
    return instance;
}

void reset_input_settings() {
    // The start-up colours are the same on colour and monochrome displays.
    input_settings() = InputSettings{};
}

void use_magenta_question_colours() {
    if (!colour_display()) return;
    InputSettings& s = input_settings();
    s.box_fg = colour::black;
    s.box_bg = colour::magenta;
    s.prompt_bg = colour::magenta;
    s.field_fg = colour::black;
}

void input_line(int left, int row, int field_length, std::string_view prompt, int border_style,
                codec::Text& text, int text_length) {
    input_text(left, row, field_length, prompt, border_style, text, text_length);
}

void input_line(int left, int row, int field_length, std::string_view prompt, int border_style,
                codec::PathText& text, int text_length) {
    input_text(left, row, field_length, prompt, border_style, text, text_length);
}

void yes_no_prompt(int left, int row, std::string_view prompt, int border_style, bool& answer,
                   QuestionText text) {
    std::string field = answer ? "Y" : "N";
    if (run_field(left, row, 1, 1, prompt, border_style, field, true, 1, text) == Ending::store)
        answer = field == "Y";
}

}  // namespace screen
