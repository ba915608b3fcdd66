#include <string>

#include "platform/files.hpp"
#include "platform/memory.hpp"
#include "screen/message_boxes.hpp"
#include "screen/text_viewer.hpp"

namespace screen {

ViewerFit file_fits_viewer(std::string_view path) {
    // Only a regular file is opened: a directory opens on POSIX but cannot
    // be read, and a pipe or device could block or never end.
    std::string why_not;
    const auto size = platform::file_size(path, why_not);
    if (!size) {
        error_box("", "File could not be opened!", why_not + ".");
        return ViewerFit::not_opened;
    }
    // The bytes, and room for the line index of a text of short lines.
    const auto bytes = static_cast<std::uint64_t>(*size);
    return *size < viewer_size_limit && platform::memory_for(bytes + bytes / 4)
               ? ViewerFit::fits
               : ViewerFit::too_large;
}

}  // namespace screen
