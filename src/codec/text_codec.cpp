/*
 * Converts text between file bytes and code page 437 cells. decode_text cuts the bytes at Ctrl-Z,
 * lets text_format settle one encoding for the whole text, then decodes it line by line;
 * encode_line goes the other way for a single line. Both line functions append to the caller's
 * string and copy runs of ASCII unchanged, looking up only the characters beyond them.
 */
#include "codec/text_codec.hpp"

#include <cstdint>
#include <cstring>
#include <optional>

#include "codec/cp437.hpp"
#include "codec/text_lines.hpp"

namespace codec {
namespace {

constexpr char ctrl_z = '\x1A';

std::uint8_t byte_at(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// The number of ASCII bytes from s[i] on.
std::size_t ascii_run(std::string_view s, std::size_t i) {
    std::size_t end = i;
    // Eight bytes at a time while none has its top bit set: a listing of
    // megabytes is nearly all ASCII.
    for (std::uint64_t word = 0; end + sizeof word <= s.size(); end += sizeof word) {
        // Copying into the word avoids an unaligned read. Byte order does not matter, as the mask
        // tests the same bit in each byte.
        std::memcpy(&word, s.data() + end, sizeof word);
        // The end stays at the start of this word; the loop below finds the exact byte, and also
        // covers the last bytes that do not fill a word.
        if ((word & 0x8080808080808080u) != 0) break;
    }
    while (end < s.size() && byte_at(s, end) < 0x80)
        ++end;
    return end - i;
}

bool continuation(std::string_view s, std::size_t i) {
    return i < s.size() && (byte_at(s, i) & 0xC0) == 0x80;
}

// The character of the UTF-8 sequence at s[i] and the number of its bytes;
// a length of 0 when the sequence is malformed.
struct Utf8Char {
    char32_t ch = 0;
    std::size_t length = 0;
};

// The index must lie inside the text. The bytes C3 A9 start with the bits 3, and (3 << 6) | 0x29
// gives 0xE9. A continuation byte in first place, or a sequence cut off by the end of the text, is
// malformed.
Utf8Char utf8_at(std::string_view s, std::size_t i) {
    const std::uint8_t b = byte_at(s, i);
    if (b < 0x80) return {b, 1};
    std::size_t length = 0;
    char32_t ch = 0;
    // The smallest character that needs this many bytes. C0 80 would decode to 0, below 0x80, and
    // is refused as overlong.
    char32_t lowest = 0;
    if ((b & 0xE0) == 0xC0) {
        length = 2, ch = b & 0x1Fu, lowest = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3, ch = b & 0x0Fu, lowest = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4, ch = b & 0x07u, lowest = 0x10000;
    } else {
        return {};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (!continuation(s, i + k)) return {};
        ch = (ch << 6) | (byte_at(s, i + k) & 0x3Fu);
    }
    if (ch < lowest || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return {};
    return {ch, length};
}

// Writes one to three bytes: 0xE9 becomes C3 A9, and 0x2502 becomes E2 94 82.
void append_utf8(char32_t ch, std::string& out) {
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        // Every character of code page 437 lies in the basic plane.
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

}  // namespace

// Without a Ctrl-Z, find gives npos and substr keeps all the bytes.
std::string_view text_before_ctrl_z(std::string_view bytes) {
    return bytes.substr(0, bytes.find(ctrl_z));
}

bool is_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        i += ascii_run(bytes, i);
        // The run may have reached the end, where utf8_at would have no byte to read.
        if (i == bytes.size()) break;
        const Utf8Char c = utf8_at(bytes, i);
        if (c.length == 0) return false;
        i += c.length;
    }
    return true;
}

// A single malformed sequence makes the whole text CP437. Only the first line end is looked at, so
// a text with mixed ends takes the form of its first; a CR as the very last byte counts as a plain
// CR.
TextFormat text_format(std::string_view text) {
    TextFormat format;
    format.encoding = is_utf8(text) ? TextEncoding::utf8 : TextEncoding::cp437;
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string_view::npos && text[end] == '\r')
        format.line_end = end + 1 < text.size() && text[end + 1] == '\n' ? LineEnd::cr_lf : LineEnd::cr;
    return format;
}

std::size_t decode_line(std::string_view bytes, TextEncoding encoding, std::string& cells,
                        std::uint8_t missing, char32_t* first_lacking) {
    if (encoding == TextEncoding::cp437) {
        cells.append(bytes);
        return 0;
    }
    std::size_t lacking = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        // A run of ASCII is its own cells.
        const std::size_t ascii = ascii_run(bytes, i);
        if (ascii > 0) {
            cells.append(bytes.substr(i, ascii));
            i += ascii;
            continue;
        }
        const Utf8Char c = utf8_at(bytes, i);
        if (c.length == 0) {
            // Not UTF-8 after all (the caller's text was not checked): the
            // byte is its own cell.
            cells.push_back(bytes[i++]);
            continue;
        }
        i += c.length;
        if (const std::optional<std::uint8_t> code = unicode_to_cp437(c.ch)) {
            cells.push_back(static_cast<char>(*code));
        } else {
            cells.push_back(static_cast<char>(missing));
            // The test for 0 lets a caller pass the same variable for line after line and keep the
            // first character of them all.
            if (lacking == 0 && first_lacking != nullptr && *first_lacking == 0)
                *first_lacking = c.ch;
            ++lacking;
        }
    }
    return lacking;
}

void encode_line(std::string_view cells, TextEncoding encoding, std::string& bytes) {
    if (encoding == TextEncoding::cp437) {
        bytes.append(cells);
        return;
    }
    for (std::size_t i = 0; i < cells.size();) {
        const std::size_t ascii = ascii_run(cells, i);
        if (ascii > 0) {
            bytes.append(cells.substr(i, ascii));
            i += ascii;
            continue;
        }
        // Only cells from 128 on get here; lower ones, control codes included, were copied as they
        // are.
        append_utf8(cp437_to_text_unicode(byte_at(cells, i)), bytes);
        ++i;
    }
}

std::string_view line_end_bytes(LineEnd end) {
    switch (end) {
        case LineEnd::cr_lf:
            return "\r\n";
        case LineEnd::cr:
            return "\r";
        case LineEnd::lf:
            break;
    }
    return "\n";
}

DecodedText decode_text(std::string_view file_bytes, std::uint8_t missing) {
    DecodedText result;
    const std::string_view text = text_before_ctrl_z(file_bytes);
    result.format = text_format(text);
    // A line end that closes the text adds no empty line after it: "a" and LF give one line, and
    // an empty text gives none.
    for (TextLines lines(text); !lines.eof();) {
        std::string& cells = result.lines.emplace_back();
        result.missing +=
            decode_line(lines.read_line(whole_line), result.format.encoding, cells, missing);
    }
    return result;
}

std::string expand_tabs(std::string_view cells, std::size_t stop) {
    std::string out;
    out.reserve(cells.size());
    for (char c : cells) {
        if (c != '\t') {
            out.push_back(c);
            continue;
        }
        // The output's length is the current column, so the cells must start at column 0. With a
        // stop of 8, a tab at column 3 adds 5 blanks and one at column 8 adds 8. The stop must not
        // be 0.
        out.append(stop - out.size() % stop, ' ');
    }
    return out;
}

}  // namespace codec
