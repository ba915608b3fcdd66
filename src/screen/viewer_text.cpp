#include "screen/viewer_text.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace screen {
namespace {

constexpr std::size_t tab_stop = 8;

// The bytes of the UTF-8 character that starts with this byte.
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The bytes of the well-formed UTF-8 character at s[i] (a byte from 0x80
// up), or 0 when there is none: no over-long form, surrogate or code point
// past U+10FFFF, by the rules of codec::is_utf8.
std::size_t utf8_char_length(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t length = utf8_length(lead);
    if (lead < 0xC2 || lead > 0xF4 || length > s.size() - i) return 0;
    // Two bytes, as accented letters are: any continuation byte will do.
    if (length == 2) return (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80 ? 2 : 0;
    return codec::is_utf8(s.substr(i, length)) ? length : 0;
}

}  // namespace

ViewerText::ViewerText(std::string bytes) : bytes_(std::move(bytes)) {
    bytes_.resize(codec::text_before_ctrl_z(bytes_).size());
    const std::size_t n = bytes_.size();
    starts_.clear();
    starts_.reserve(n / 32 + 2);
    if (n > 0) starts_.push_back(0);

    // One pass over the bytes: where each line starts, whether the text is
    // UTF-8, and the cells of the longest line both ways (a UTF-8 character
    // is one cell, a CP437 byte is one). Runs of eight printable ASCII
    // bytes, most of a text, are taken at once.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
    std::size_t as_utf8 = 0, as_bytes = 0;  // the cells of the line so far
    std::size_t longest_utf8 = 0, longest_bytes = 0;
    bool utf8 = true;
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t x = 0;
            std::memcpy(&x, p + i, 8);
            constexpr std::uint64_t high = 0x8080808080808080u;
            // No byte from 0x80 up and none below 0x20.
            if (((x | ((x - 0x2020202020202020u) & ~x)) & high) == 0) {
                as_utf8 += 8;
                as_bytes += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c >= 0x20 && c < 0x80) {
            ++as_utf8;
            ++as_bytes;
            ++i;
        } else if (c == '\n' || c == '\r') {
            longest_utf8 = std::max(longest_utf8, as_utf8);
            longest_bytes = std::max(longest_bytes, as_bytes);
            as_utf8 = as_bytes = 0;
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
            ++i;
            if (i < n) starts_.push_back(i);
        } else if (c == '\t') {
            as_utf8 = (as_utf8 / tab_stop + 1) * tab_stop;
            as_bytes = (as_bytes / tab_stop + 1) * tab_stop;
            ++i;
        } else if (c < 0x80) {
            ++as_utf8;
            ++as_bytes;
            ++i;
        } else {
            // A character beyond ASCII: whole and well formed in UTF-8, or
            // the text is not UTF-8.
            const std::size_t length = utf8 ? utf8_char_length(bytes_, i) : 0;
            if (length == 0) {
                utf8 = false;
                ++as_bytes;
                ++i;
            } else {
                ++as_utf8;
                as_bytes += length;
                i += length;
            }
        }
    }
    longest_utf8 = std::max(longest_utf8, as_utf8);
    longest_bytes = std::max(longest_bytes, as_bytes);
    starts_.push_back(n);
    encoding_ = utf8 ? codec::TextEncoding::utf8 : codec::TextEncoding::cp437;
    const std::size_t longest = utf8 ? longest_utf8 : longest_bytes;
    if (starts_.size() > static_cast<std::size_t>(INT_MAX) || longest > static_cast<std::size_t>(INT_MAX))
        throw std::length_error("too many lines or too long a line");
    longest_ = static_cast<int>(longest);
}

std::string_view ViewerText::line_bytes(int line) const {
    const std::size_t from = starts_[static_cast<std::size_t>(line - 1)];
    std::size_t to = starts_[static_cast<std::size_t>(line)];
    if (to > from && bytes_[to - 1] == '\n') {
        --to;
        if (to > from && bytes_[to - 1] == '\r') --to;
    } else if (to > from && bytes_[to - 1] == '\r') {
        --to;
    }
    return std::string_view(bytes_).substr(from, to - from);
}

std::string ViewerText::cells(int line, int from, int count) const {
    std::string out;
    if (line < 1 || line > line_count() || count <= 0) return out;
    const std::string_view bytes = line_bytes(line);
    const bool utf8 = encoding_ == codec::TextEncoding::utf8;
    const auto first = static_cast<std::size_t>(std::max(from, 1) - 1);
    const std::size_t last = first + static_cast<std::size_t>(count);
    std::size_t col = 0;  // the cell of the next character, from 0
    for (std::size_t i = 0; i < bytes.size() && col < last;) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\t') {
            const std::size_t next = (col / tab_stop + 1) * tab_stop;
            for (; col < next; ++col)
                if (col >= first && col < last) out.push_back(' ');
            ++i;
            continue;
        }
        const std::size_t length =
            utf8 && c >= 0x80 ? std::min(utf8_length(c), bytes.size() - i) : std::size_t{1};
        if (col >= first) codec::decode_line(bytes.substr(i, length), encoding_, out);
        ++col;
        i += length;
    }
    return out;
}

}  // namespace screen
