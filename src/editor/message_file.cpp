/*
 * Turns a message file's bytes into the editor's lines of cells and back again. Loading tests the
 * size first, then reads the whole file into one string and decodes it line by line; the way this
 * ends is kept as an outcome, which picks the box to show. Saving encodes the lines with the
 * format kept in the state, which loading sets from the file.
 */
#include "editor/message_file.hpp"

#include <new>

#include "codec/text_codec.hpp"
#include "codec/text_lines.hpp"
#include "platform/allocation.hpp"
#include "platform/file_content.hpp"
#include "platform/files.hpp"
#include "platform/memory.hpp"
#include "screen/message_boxes.hpp"

namespace editor {

LoadOutcome fill_lines(EditorState& s, std::string_view file_bytes) {
    const std::string_view text = codec::text_before_ctrl_z(file_bytes);
    s.format = codec::text_format(text);
    s.lines.clear();
    s.blank_free_to = 0;
    int count = 0;
    std::string cells;
    for (codec::TextLines lines(text); !lines.eof();) {
        cells.clear();
        const std::size_t lacking =
            codec::decode_line(lines.read_line(codec::whole_line), s.format.encoding, cells);
        // One line that cannot be decoded whole refuses the file: the lines already added are
        // dropped, so no partly converted text is left to edit.
        if (lacking > 0) {
            s.lines.clear();
            return LoadOutcome::lacks_characters;
        }
        s.lines.emplace_back(cells);
        ++count;
    }
    if (count == 0) {
        s.lines.emplace_back();
        count = 1;
    }
    // It is not counted: a file of two lines gives three list entries and a line_count of 2.
    s.lines.emplace_back();  // the spare line
    s.line_count = count;
    s.current = s.lines.begin();
    s.cursor_line = 1;
    return LoadOutcome::loaded;
}

// The size limit is tested first, so the product stays at 1 GiB or less; a 10 MiB file asks for 40
// MiB.
bool fits_editor(std::int64_t size) {
    // The file's bytes while it is read, and its lines with their list
    // entries: about three times the file again for a text of short lines.
    return size <= largest_file &&
           platform::memory_for(static_cast<std::uint64_t>(size) * memory_per_byte);
}

bool load_message_file(EditorState& s, std::string_view path) {
    LoadOutcome outcome = LoadOutcome::not_opened;
    // A file that the editor cannot hold is refused before anything of it
    // is read.
    const std::optional<std::int64_t> size =
        platform::is_regular_file(path) ? platform::file_size(path) : std::nullopt;
    if (size && !fits_editor(*size)) outcome = LoadOutcome::out_of_memory;
    if (size && outcome != LoadOutcome::out_of_memory) {
        const platform::AllocationFailuresThrow ready_for_it;
        try {
            std::string bytes;
            // A failed read leaves the outcome at not_opened, which ends without a box.
            if (platform::read_regular_file(path, bytes)) outcome = fill_lines(s, bytes);
        } catch (const std::bad_alloc&) {
            // Memory can run out midway through the filling, so the lines added until then are
            // dropped.
            s.lines.clear();
            outcome = LoadOutcome::out_of_memory;
        }
    }
    switch (outcome) {
        case LoadOutcome::loaded:
            return true;
        case LoadOutcome::not_opened:
            break;
        case LoadOutcome::lacks_characters:
            screen::error_box("File Error", "This file holds characters that the editor",
                              "cannot show.  Editing it would lose them.");
            break;
        case LoadOutcome::out_of_memory:
            screen::error_box("Memory Error", "There is not enough memory to load this",
                              "entire file into the text editor.");
            break;
    }
    return false;
}

std::string message_file_bytes(const EditorState& s) {
    std::string bytes;
    const std::string_view end = codec::line_end_bytes(s.format.line_end);
    auto line = s.lines.begin();
    // Counting to line_count, not to the end of the list, keeps the spare line out of the file.
    for (int n = 1; n <= s.line_count; ++n, ++line) {
        codec::encode_line(*line, s.format.encoding, bytes);
        bytes.append(end);
    }
    return bytes;
}

platform::WriteOutcome write_message_file(EditorState& s, std::string_view path) {
    platform::WriteOutcome outcome = platform::replace_file(path, message_file_bytes(s));
    if (outcome.written) s.saved = true;
    return outcome;
}

}  // namespace editor
