/*
 * Splits text into lines by remembering the next CR and the next LF and ending each line at the
 * nearer one.
 */
#include "codec/text_lines.hpp"

#include <algorithm>
#include <cstring>

namespace codec {

TextLines::TextLines(std::string_view text) : text_(text.substr(0, text.find('\x1A'))) {
    // npos means not searched for yet.
    cr_ = lf_ = text_.empty() ? 0 : std::string_view::npos;
}

std::size_t TextLines::next(char c, std::size_t& at) {
    if (at == std::string_view::npos || at < pos_) {
        const void* found = std::memchr(text_.data() + pos_, c, text_.size() - pos_);
        at = found != nullptr
                 ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data())
                 : text_.size();
    }
    return at;
}

std::string_view TextLines::read_line(std::size_t max_length) {
    // Besides giving empty lines, this keeps next from searching with pos_ beyond the text, where
    // the remaining size would wrap around.
    if (eof()) return {};
    const std::size_t start = pos_;
    const std::size_t end = std::min(next('\r', cr_), next('\n', lf_));
    // On a last line without an end this is the size plus 1, which eof accepts.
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

}  // namespace codec
