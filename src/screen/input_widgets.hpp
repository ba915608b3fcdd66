#pragma once
// The one-line text field and the Y/N question, each shown with a prompt in
// a small box. Both share one settings record for the whole run: every
// caller sets, right before its call, each setting it depends on.

#include <cstdint>
#include <string_view>

#include "codec/fixed_text.hpp"
#include "screen/key_set.hpp"

namespace screen {

struct InputSettings {
    std::uint8_t pad_char = 250;  // shown in the empty cells behind the text
    bool right_button_cancels = true;
    bool beep = true;  // a refused key sounds 500 Hz for 50 ms
    bool insert_mode = false;
    bool cursor_at_start = false;
    int field_fg = 0, field_bg = 7;
    int prompt_fg = 15, prompt_bg = 0;
    int box_fg = 15, box_bg = 0;
    KeySet exit_keys{13, 133};
    std::uint8_t last_key = 0;  // result: the key that ended the input
};

// The one InputSettings record of the run.
InputSettings& input_settings();
// Sets the record to its start-up values (colours by colour_display).
void reset_input_settings();
// On a colour display, the box, prompt and field in black on magenta, for
// a question asked over a magenta box; a monochrome display keeps its own.
void use_magenta_question_colours();

// Edits `text` (its start value cut to field_length) in a field behind the
// prompt; stores the edited text when the input ends with a storing key.
// With a text_length above field_length the text may hold that many
// characters, the field scrolling sideways to keep the cursor in view.
void input_line(int left, int row, int field_length, std::string_view prompt, int border_style,
                codec::Text& text, int text_length = 0);
// The same for a path, which may hold up to 4,096 characters.
void input_line(int left, int row, int field_length, std::string_view prompt, int border_style,
                codec::PathText& text, int text_length = 0);

// What a left click on a question's text (the prompt) does: it takes the
// answer shown, as a click on the one-cell field does; or nothing, in a
// question that removes, revokes or overwrites, which only the field, Enter
// or a typed Y or N answers.
enum class QuestionText : std::uint8_t { answers, inert };

// A one-cell Y/N field; `answer` is true exactly when the field ends as "Y".
void yes_no_prompt(int left, int row, std::string_view prompt, int border_style, bool& answer,
                   QuestionText text = QuestionText::answers);

}  // namespace screen
