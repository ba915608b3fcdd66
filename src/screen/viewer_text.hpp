#pragma once
// The text of a file as the viewer shows it: the file's bytes held whole,
// with an index of its lines built once, so that a file of any size that
// fits in memory opens at once and each screen draws only the lines and
// the columns it shows. Lines are shown whole (a long one is scrolled to,
// never cut): a UTF-8 file as its characters (each its CP437 cell, a
// character that code page 437 lacks as the missing mark), any other byte
// for byte; tabs go to the next multiple of 8. Lines end at CR, LF or
// CR LF, and a Ctrl-Z ends the text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "codec/text_codec.hpp"

namespace screen {

class ViewerText {
  public:
    ViewerText() = default;
    // Takes the file's bytes and indexes them. Throws std::bad_alloc when
    // the index does not fit in memory, or std::length_error when the text
    // has more lines, or a line more cells, than the viewer can count.
    explicit ViewerText(std::string bytes);

    [[nodiscard]] int line_count() const { return static_cast<int>(starts_.size()) - 1; }
    // The cells of the longest line.
    [[nodiscard]] int longest() const { return longest_; }
    // The cells of a line (1..line_count) from cell column `from` (1-based)
    // on, at most `count` of them.
    [[nodiscard]] std::string cells(int line, int from, int count) const;

  private:
    // The bytes of a line, without its line end.
    [[nodiscard]] std::string_view line_bytes(int line) const;

    std::string bytes_;
    codec::TextEncoding encoding_ = codec::TextEncoding::utf8;
    // Line n starts at starts_[n - 1]; the last entry is where the text
    // after the last line would start (its end).
    std::vector<std::size_t> starts_{0};
    int longest_ = 0;
};

}  // namespace screen
