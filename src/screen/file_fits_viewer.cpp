#include "platform/files.hpp"
#include "screen/message_boxes.hpp"
#include "screen/text_viewer.hpp"

namespace screen {

ViewerFit file_fits_viewer(std::string_view path) {
    // Only a regular file is opened: a directory opens on POSIX but cannot
    // be read, and a pipe or device could block or never end.
    const auto size = platform::is_regular_file(path) ? platform::file_size(path) : std::nullopt;
    if (!size) {
        error_box("", "File could not be opened!", "");
        return ViewerFit::not_opened;
    }
    return *size < viewer_size_limit ? ViewerFit::fits : ViewerFit::too_large;
}

}  // namespace screen
