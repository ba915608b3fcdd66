// PGP's built-in pager (-m, eyes-only messages): the text in screens of the
// terminal's height less one; after each screen, in reverse video, "More --
// N% -- Space: next screen, Enter: next line, 'B': back, 'Q': quit --" and a
// carriage return (N: the share of the text's bytes shown so far); at the end
// "Done...hit any key". Each prompt waits for one key (no echo, no Enter)
// and is then blanked with 79 blanks and a carriage return. Space shows the
// next screen, Enter or J one more line, B the screen before ("...skipping"
// first), Q (or Esc) ends; any key ends after "Done...hit any key".
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace pgp26 {

struct PagerIo {
    std::function<std::optional<char>()>
        read_key;  // std::nullopt: no more input; empty: no prompts
    std::function<void(std::string_view)> write;
    // On a terminal: the text's control characters (but the tab) are shown
    // escaped, so that a message cannot steer the terminal.
    bool escape_controls = false;
};

// The prompt after each screen is "More -- " N more_prompt_rest.
inline constexpr std::string_view more_prompt_rest =
    "% -- Space: next screen, Enter: next line, 'B': back, 'Q': quit --";
inline constexpr std::string_view done_prompt = "Done...hit any key";

// Pages text through io with screens of `lines` lines. A text line ending in
// CR LF shows as one line.
void page_text(std::string_view text, std::size_t lines, const PagerIo& io);

// The number of text lines a screen holds on the terminal of descriptor fd
// (its height less one; 23 when the height is not known).
std::size_t screen_lines(int fd);

}  // namespace pgp26
