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

}  // namespace screen
