/*
 * Turns gpg's status text into records, splitting each tagged line at single spaces into a keyword
 * and its arguments. The arguments also go to note_untrusted_text, so that they can be escaped
 * when shown.
 */
#include "bridge/status.hpp"

#include "bridge/lines.hpp"
#include "bridge/terminal_controls.hpp"

namespace pgp26 {

std::vector<StatusLine> parse_status_lines(std::string_view text) {
    std::vector<StatusLine> lines;
    constexpr std::string_view tag = "[GNUPG:] ";
    for_each_line(text, [&](std::string_view line) {
        if (line.substr(0, tag.size()) != tag) return;
        line.remove_prefix(tag.size());
        StatusLine status;
        std::size_t p = 0;
        bool first = true;
        // The <= allows a final round at the end of the line: "KEY a " yields the arguments "a"
        // and "", so empty fields keep their positions.
        while (p <= line.size()) {
            std::size_t space = line.find(' ', p);
            if (space == std::string_view::npos) space = line.size();
            std::string word(line.substr(p, space - p));
            if (first) {
                status.keyword = std::move(word);
                first = false;
            } else {
                note_untrusted_text(word);  // a user ID, a file name
                status.args.push_back(std::move(word));
            }
            p = space + 1;
        }
        lines.push_back(std::move(status));
    });
    return lines;
}

}  // namespace pgp26
