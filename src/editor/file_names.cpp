/*
 * Converts paths to screen cells, reading them as CP437 when they are not UTF-8, and typed cells
 * to UTF-8 paths, so a name shown from CP437 bytes need not turn back into the same bytes.
 */
#include "editor/file_names.hpp"

#include "platform/text_codec.hpp"

namespace editor {

std::string shown_name(std::string_view path) {
    std::string cells;
    const auto encoding =
        platform::is_utf8(path) ? platform::TextEncoding::utf8 : platform::TextEncoding::cp437;
    platform::decode_line(path, encoding, cells);
    return cells;
}

std::string path_of_typed(std::string_view cells) {
    std::string path;
    platform::encode_line(cells, platform::TextEncoding::utf8, path);
    return path;
}

}  // namespace editor
