/*
 * Converts names through the line codec: a path that is not UTF-8 is read as CP437, while a typed
 * name is encoded as UTF-8.
 */
#include "editor/file_names.hpp"

#include "codec/text_codec.hpp"

namespace editor {

std::string shown_name(std::string_view path) {
    std::string cells;
    const auto encoding =
        codec::is_utf8(path) ? codec::TextEncoding::utf8 : codec::TextEncoding::cp437;
    codec::decode_line(path, encoding, cells);
    return cells;
}

std::string path_of_typed(std::string_view cells) {
    std::string path;
    codec::encode_line(cells, codec::TextEncoding::utf8, path);
    return path;
}

}  // namespace editor
