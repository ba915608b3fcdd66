#pragma once
// How the bytes of a text file become the screen's code page 437 cells and
// back. A file that is valid UTF-8 is read as characters, each one the
// CP437 code of that character; any other file is read byte for byte as
// CP437. Lines end at CR, LF or CR LF, and a Ctrl-Z ends the text.
//
// The pieces work on a file held whole in memory (TextLines splits it):
//   const std::string_view text = text_before_ctrl_z(bytes);
//   const TextFormat format = text_format(text);
//   for (TextLines lines(text); !lines.eof();)
//       decode_line(lines.read_line(whole_line), format.encoding, cells);

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace codec {

enum class TextEncoding : std::uint8_t {
    utf8,   // characters, each kept as its CP437 code
    cp437,  // bytes, each a CP437 code
};

enum class LineEnd : std::uint8_t { lf, cr_lf, cr };

// A line's length limit for TextLines that keeps every line whole.
constexpr std::size_t whole_line = static_cast<std::size_t>(-1);

// The mark shown for a character that code page 437 lacks (a small square).
constexpr std::uint8_t missing_character_mark = 254;

// The text of a file: its bytes up to the first Ctrl-Z.
std::string_view text_before_ctrl_z(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates
// or code points past U+10FFFF). Plain ASCII is UTF-8.
bool is_utf8(std::string_view bytes);

struct TextFormat {
    TextEncoding encoding = TextEncoding::utf8;
    LineEnd line_end = LineEnd::lf;  // the text's first line end; LF when it has none
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};
TextFormat text_format(std::string_view text);

// Appends the cells of one line's bytes. For UTF-8 each character that
// CP437 lacks is appended as `missing`; the result counts them, and
// `first_lacking`, when given and still 0, receives the first of them.
std::size_t decode_line(std::string_view bytes, TextEncoding encoding, std::string& cells,
                        std::uint8_t missing = missing_character_mark,
                        char32_t* first_lacking = nullptr);

// Appends one line's cells as bytes: UTF-8, or the CP437 codes themselves.
void encode_line(std::string_view cells, TextEncoding encoding, std::string& bytes);

std::string_view line_end_bytes(LineEnd end);

// A whole file's text decoded at once: its lines as cells, its format and
// how many characters CP437 lacks (each shown as `missing`).
struct DecodedText {
    std::vector<std::string> lines;
    TextFormat format;
    std::size_t missing = 0;
};
DecodedText decode_text(std::string_view file_bytes,
                        std::uint8_t missing = missing_character_mark);

// The cells with each tab (9) turned into blanks up to the next multiple
// of `stop` columns.
std::string expand_tabs(std::string_view cells, std::size_t stop = 8);

}  // namespace codec
