#pragma once
// The closing dialog after Esc: whether to save, under which name, and the
// writing itself.

#include <string_view>

#include "codec/fixed_text.hpp"
#include "editor/editor_state.hpp"
#include "editor/file_names.hpp"

namespace editor {

// The characters a typed file name may have: a whole path.
constexpr int save_name_length = static_cast<int>(codec::PathText::capacity);
// The cells of the name field on the screen (it scrolls).
constexpr int save_name_field = 34;

struct SaveDialog {
    // Ask for a name: a new message, or a file that could not be written.
    bool ask_name = false;
    // The name field's text (cells), kept from one question to the next.
    codec::PathText typed;
};

enum class SaveStep {
    done,        // editing is over; s.saved tells whether the text was written
    edit_again,  // back to the text, as it was: Esc, or writing failed (a box said why)
};

// Asks "Save and encrypt this message? " and, on yes, writes the text to
// file_name, or to a name the user types (then stored in file_name). No
// drops the text only when it was not changed or the user says Yes to
// "Discard your changes? " (which starts at N); Esc at any question or at
// the name goes back to the text.
SaveStep save_message(EditorState& s, FileName& file_name, SaveDialog& dialog);

// Whether a typed name may be saved to: an existing file when the user
// agrees to overwrite it, any other name when a file of that name can be
// created (and then removed again; nothing is left behind).
bool check_save_name(std::string_view path);

}  // namespace editor
