/*
 * Holds what the two options screens have in common: running the check-mark list, showing the
 * help, and setting up and reading the Y/N question. The list and question settings are shared
 * objects, so each is set up again before use. Key presses reach options_key through the screen's
 * callback while tag_list runs, and an abort travels back to the caller only through
 * options_aborted.
 */
#include "messages/options_screen.hpp"

#include "screen/display.hpp"
#include "screen/input_widgets.hpp"
#include "screen/keys.hpp"
#include "screen/primitives.hpp"
#include "screen/snapshots.hpp"
#include "screen/tag_list.hpp"

namespace messages {

namespace {
constexpr int help_slot = 1;
constexpr std::string_view key_line = "spacebar toggles options on/off - ENTER when finished";
}  // namespace

bool& options_aborted() {
    // One flag serves both options screens, so a caller must clear it before opening the list.
    static bool aborted = false;
    return aborted;
}

OptionMarks run_options_list(const OptionsScreen& options) {
    using namespace screen;
    // Every setting this list depends on, from the start-up values.
    reset_tag_list_settings();
    // A reference to the shared settings, so the values set here are the ones tag_list uses, and
    // the marks are read back from the same object afterwards.
    TagListSettings& s = tag_list_settings();
    s.left = options.left;
    s.top = 8;
    s.visible_rows = 4;
    s.border_bg = colour::magenta;
    s.normal_bg = colour::magenta;
    s.esc_leaves = true;
    s.tagging = true;
    s.left_marker = 16;
    s.right_marker = 32;
    s.exit_keys = KeySet{key::enter, key::esc};
    s.key_callback = options.key_callback;
    // Adapts the list's check to the screen's: tags are numbered from 1, so tags[1] becomes
    // marks[0]. Only the function pointer is captured, not the options object.
    if (options.may_mark != nullptr)
        s.may_mark = [check = options.may_mark](int item) {
            const auto& tags = tag_list_settings().tags;
            return check(item, {tags[1], tags[2], tags[3], tags[4]});
        };

    put_centered(6, colour::white, colour::black, options.title);
    clear_row(24, colour::yellow, colour::black);
    put_centered(24, colour::yellow, colour::black, key_line);
    tag_list(std::span<const std::string_view>(options.items));
    // The settings outlive this call; clearing the check keeps it from being asked about another
    // list's items.
    s.may_mark = nullptr;
    // The marks come back whichever key ended the list, Esc included, so callers must look at
    // options_aborted before acting on them.
    return {s.tags[1], s.tags[2], s.tags[3], s.tags[4]};
}

void options_key(std::uint8_t& key, std::string_view help_title,
                 std::span<const HelpLine> help_lines) {
    using namespace screen;
    if (key == key::f1) {
        save_screen(help_slot);
        draw_box(1, 1, 80, 25, colour::black, colour::magenta, 1);
        put_centered(3, colour::white, colour::magenta, help_title);
        for (const HelpLine& line : help_lines)
            put_text(3, line.row, line.heading ? colour::black : colour::yellow, colour::magenta,
                     line.text);
        // The closing key replaces F1, so Enter here also ends the list. Esc becomes 0 below,
        // which keeps the final test from taking it for an abort.
        key = read_key();
        restore_screen(help_slot);
        discard_screen(help_slot);
        // Esc or the right button closes only the help: the list it came
        // from stays, with its marks. Any other key goes on to the list.
        if (key == key::esc || key == key::mouse_right_button) key = 0;
    }
    // Esc or the right button on the list ends it without running PGP.
    if (key == key::esc || key == key::mouse_right_button) options_aborted() = true;
}

void prepare_question_settings() {
    using namespace screen;
    // Other screens change these same settings, for instance to refuse the right button, so they
    // are set before each question.
    InputSettings& s = input_settings();
    use_magenta_question_colours();
    s.exit_keys = KeySet{key::enter, key::esc, key::mouse_left_button};
    s.right_button_cancels = true;
}

bool question_cancelled() {
    // Reads the key left by the latest input, so it must be called right after the prompt, before
    // anything else reads input.
    const std::uint8_t last = screen::input_settings().last_key;
    return last == screen::key::esc || last == screen::key::mouse_right_button;
}

}  // namespace messages
