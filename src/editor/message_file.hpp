#pragma once
// Reading a message file into the editor's text and writing it back.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editor_state.hpp"
#include "platform/file_content.hpp"

namespace editor {

enum class LoadOutcome {
    loaded,
    not_opened,        // missing, unreadable or no regular file
    lacks_characters,  // UTF-8 with characters that code page 437 lacks
    out_of_memory,     // more than the editor can hold
};

// The largest file the editor takes (256 MiB), and the memory it needs for
// each byte of a file while it loads it and holds its lines.
constexpr std::int64_t largest_file = std::int64_t{256} * 1024 * 1024;
constexpr std::uint64_t memory_per_byte = 4;

// Whether a file of this many bytes can be held: no larger than
// largest_file, and the memory for it is there.
bool fits_editor(std::int64_t size);

// Fills the text from a file's bytes: its lines as CP437 cells, its
// encoding and line ends in s.format. A file without lines is one empty
// line. On failure the text is left empty.
LoadOutcome fill_lines(EditorState& s, std::string_view file_bytes);

// Loads the file into the text; on failure shows the box that says why
// (nothing for a file that cannot be opened) and returns false.
bool load_message_file(EditorState& s, std::string_view path);

// The bytes of the file for the text: every line (the spare one not) in
// the text's encoding, each followed by its line end.
std::string message_file_bytes(const EditorState& s);

// Writes the text to the file, replacing it only once the whole text is
// safely written; sets s.saved when it was.
platform::WriteOutcome write_message_file(EditorState& s, std::string_view path);

}  // namespace editor
