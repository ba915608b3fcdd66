// Control characters in text that comes from a key or a message (user IDs,
// names in signatures and literal packets): a terminal would act on them (a
// colour, a window title, the cursor moved), so they are escaped wherever
// such text is written to a terminal. Where the text is parsed it is noted
// here; the console escapes each noted text where it meets it in what it
// writes to a terminal. Written to a file or a pipe, the bytes stay as they
// are (Velkor parses them).
#pragma once

#include <string>
#include <string_view>

namespace pgp26 {

// The bytes a terminal acts on: C0 controls (0x00-0x1F), DEL, and C1
// controls, that is bytes 0x80-0x9F that are no part of valid UTF-8, and
// the characters U+0080-U+009F written in UTF-8. Valid UTF-8 and Latin-1
// letters (0xA0-0xFF) are no controls.
bool holds_terminal_controls(std::string_view text);

// Each such byte as a backslash and three octal digits ("\033" for ESC);
// the bytes in `keep` (such as '\n') stay.
std::string escape_terminal_controls(std::string_view text, std::string_view keep = {});

// Notes text from a key or a message; only text with control characters is
// kept (thread-safe).
void note_untrusted_text(std::string_view text);

// True once a text with control characters was noted.
bool any_untrusted_text();

// The text with every noted text in it escaped (the longest first, so that
// one that holds another is escaped whole). When more texts were noted than
// are kept, every control character but the line end is escaped instead.
std::string escape_untrusted_texts(std::string_view text);

}  // namespace pgp26
