#pragma once
// File names between their bytes on disk (UTF-8 as a rule) and the
// screen's CP437 cells.

#include <string>
#include <string_view>

#include "codec/fixed_text.hpp"

namespace editor {

// The path of the file being edited, of up to 4,096 bytes.
using FileName = codec::PathText;

// The name as cells: a UTF-8 name as its characters, any other byte for
// byte.
std::string shown_name(std::string_view path);
// The path of a name typed as cells: each character in UTF-8.
std::string path_of_typed(std::string_view cells);

}  // namespace editor
