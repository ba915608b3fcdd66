#pragma once
// Code page 437, the PC's character set, and its Unicode equivalents: for
// showing the cells on a Unicode terminal and for turning typed characters
// back into PC character codes.

#include <cstdint>
#include <optional>

namespace codec {

// The Unicode character shown for a CP437 code. Codes 0 and 255 show as a
// blank; codes 1 to 31 and 127 show as the PC's glyphs for them.
char32_t cp437_to_unicode(std::uint8_t code);

// A plain ASCII character that stands in for a CP437 code on a terminal
// that cannot show Unicode (lines for box drawing, letters without accents).
char cp437_ascii_stand_in(std::uint8_t code);

// The CP437 code of a typed Unicode character: ASCII as itself, and the
// characters of codes 128 to 255 (no-break space gives 255). Characters that
// code page 437 lacks give nullopt. The glyphs of codes 1 to 31 and 127 are
// not taken back: those codes are keys (Ctrl-A, Ctrl-Backspace, ...).
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);

// The Unicode character a CP437 code stands for in a text file: the inverse
// of unicode_to_cp437, where codes 0 to 127 are ASCII itself (control
// characters included) and 255 is the no-break space.
char32_t cp437_to_text_unicode(std::uint8_t code);

}  // namespace codec
