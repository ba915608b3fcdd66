#pragma once
// The text viewer: a plain text file, read-only, in a full-screen scrolling
// window; and the size check in front of it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace screen {

// Files of this size or more are not loaded.
constexpr std::int64_t viewer_size_limit = 20000;
// Each line keeps at most this many characters.
constexpr std::size_t viewer_line_length = 82;

enum class ViewerFit { fits, too_large, not_opened };

// Whether the file can be opened and is smaller than the limit. When it
// cannot be opened (or is no regular file) an error box says so.
ViewerFit file_fits_viewer(std::string_view path);

// Shows the file until Esc or F10; the screen is as it was afterwards, and
// keys typed meanwhile and not read are dropped.
void text_viewer(std::string_view path);

}  // namespace screen
