#pragma once
// The lines of a text held in memory, read by the rules of a text file: a
// line ends at CR, LF or CR LF, and a Ctrl-Z character ends the text.
// Reading past the end gives empty lines.

#include <cstddef>
#include <string_view>

namespace codec {

class TextLines {
  public:
    // The text is not copied: it must outlive the reader.
    explicit TextLines(std::string_view text);

    // True at the end of the text or at a Ctrl-Z.
    [[nodiscard]] bool eof() const { return pos_ >= text_.size(); }
    // The next line, of at most max_length characters (the rest of a longer
    // line is skipped); empty at the end.
    std::string_view read_line(std::size_t max_length = 255);
    // The line that read_line would give next, without reading it.
    [[nodiscard]] std::string_view peek_line(std::size_t max_length = 255) const;

  private:
    // Where the next CR and LF stand at or after pos_ (the text's size when
    // there is none); each is searched for again only once pos_ has passed
    // it, so that every character is looked at once.
    std::size_t next(char c, std::size_t& at);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t cr_ = 0;
    std::size_t lf_ = 0;
};

}  // namespace codec
