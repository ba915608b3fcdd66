#pragma once
// What the encryption and decryption options screens share: the check-mark
// list of four PGP options with its title and key line, the F1 help screen
// that explains them, the flag that Esc leaves for the caller, and the Y/N
// questions' colours.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace messages {

// Set by Esc on an options screen; cleared each time one opens.
bool& options_aborted();

// The marks of the four options, item 1 first.
using OptionMarks = std::array<bool, 4>;

struct OptionsScreen {
    std::string_view title;               // centred on row 6
    int left = 0;                         // the list's left column
    std::array<std::string_view, 4> items;
    void (*key_callback)(std::uint8_t& key, int item) = nullptr;
    // Asked before an option is marked, with the marks so far; null: any.
    bool (*may_mark)(int item, const OptionMarks& marked) = nullptr;
};

// Draws the title and the key line and runs the list (magenta, markers 16
// and blank, Enter and Esc end it); returns the marks it ended with.
OptionMarks run_options_list(const OptionsScreen& screen);

// One line of an options help screen: a heading (black) or an explanation
// (yellow), from column 3.
struct HelpLine {
    int row = 0;
    bool heading = false;
    std::string_view text;
};

// The key callbacks' common part: F1 shows the help screen over the whole
// screen until a key, and that key takes F1's place, except Esc and the
// right button, which close only the help; Esc and the right button on the
// list, which end it, set options_aborted.
void options_key(std::uint8_t& key, std::string_view help_title,
                 std::span<const HelpLine> help_lines);

// The Y/N questions of composing and decrypting: black on magenta on a
// colour display; Enter, Esc and the left button end them, the right button
// cancels.
void prepare_question_settings();
// True when the last question was left with Esc or the right button.
bool question_cancelled();

}  // namespace messages
