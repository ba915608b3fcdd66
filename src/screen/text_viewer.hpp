#pragma once
// The text viewer: a plain text file of any size that fits in memory,
// read-only, in a full-screen scrolling window, its lines shown whole; and
// the size check in front of it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace screen {

// The largest file the viewer shows (its lines and columns are counted in
// int): 2 GiB less one byte, and only when memory holds it.
constexpr std::int64_t viewer_size_limit = std::int64_t{1} << 31;

enum class ViewerFit { fits, too_large, not_opened };

// Whether the file can be opened and held: smaller than the limit, with
// the memory for it and its line index there. When it cannot be opened
// (or is no regular file) an error box says so, and why.
ViewerFit file_fits_viewer(std::string_view path);

// Shows the file until Esc or F10; the screen is as it was afterwards, and
// keys typed meanwhile and not read are dropped.
void text_viewer(std::string_view path);

}  // namespace screen
