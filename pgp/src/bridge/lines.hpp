// Walking a text line by line without copying: gpg's listings and status
// lines end in LF (a CR before it is dropped).
#pragma once

#include <string_view>

namespace pgp26 {

template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        visit(line);
    }
}

}  // namespace pgp26
