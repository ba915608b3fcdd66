#pragma once
// The system's two message boxes. Both are modal, close on a key or by
// themselves, and leave the screen as it was with the normal cursor.

#include <string>
#include <string_view>

namespace screen {

// Title and six lines; closes after about 20 seconds.
void help_box(std::string_view title, std::string_view line1, std::string_view line2,
              std::string_view line3, std::string_view line4, std::string_view line5,
              std::string_view line6);
// Title and two lines; closes after about 10 seconds.
void error_box(std::string_view title, std::string_view line1, std::string_view line2);

// The notice for a typed (or pasted) character that the screen cannot show,
// naming it by its Unicode number: it was not taken (nothing of a paste
// that holds it). Shaped as error_box, closes the same way, and leaves the
// screen and the cursor exactly as they were; no snapshot slot is used, so
// that it may come up over any box or screen.
void character_refused_box(char32_t ch, bool pasted);
// "U+20AC": how the notice names a character.
std::string unicode_name(char32_t ch);

}  // namespace screen
