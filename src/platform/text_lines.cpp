/*
 * Splits a text in memory into lines at CR, LF or CR LF, treating the first Ctrl-Z as its end.
 */
#include "platform/text_lines.hpp"

namespace platform {

TextLines::TextLines(std::string_view text) : text_(text.substr(0, text.find('\x1A'))) {}

std::string_view TextLines::read_line(std::size_t max_length) {
    if (eof()) return {};
    const std::size_t start = pos_;
    std::size_t end = start;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n')
        ++end;
    // After a last line without a line end, pos_ is one more than the text's size.
    pos_ = end + 1;
    if (end < text_.size() && text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n')
        ++pos_;
    const std::size_t length = end - start;
    return text_.substr(start, length < max_length ? length : max_length);
}

std::string_view TextLines::peek_line(std::size_t max_length) const {
    TextLines ahead = *this;
    return ahead.read_line(max_length);
}

}  // namespace platform
