// gpg's status lines (--status-fd): "[GNUPG:] KEYWORD ARG ...".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pgp26 {

struct StatusLine {
    std::string keyword;
    std::vector<std::string> args;
};

// The status lines of a text; other lines are skipped.
std::vector<StatusLine> parse_status_lines(std::string_view text);

}  // namespace pgp26
