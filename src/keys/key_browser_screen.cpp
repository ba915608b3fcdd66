/*
 * Paints the fixed parts of the key list screen, its notice and its help, at absolute columns and
 * rows counted from 1. Later drawing covers earlier drawing, so the order of calls matters. On a
 * taller terminal the details box and what lies below it move down, while the legend and the help
 * stay at the top. show_key_details writes the values beside the labels, so its columns must match
 * these.
 */
#include "keys/key_browser_screen.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "keys/user_id_list.hpp"
#include "platform/cells.hpp"
#include "platform/console.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/primitives.hpp"

namespace keys {
namespace {

using namespace screen::colour;

// The five entries fill rows 2 to 6 inside the box; a sixth would land on its lower border.
constexpr std::array<std::string_view, 5> legend = {
    "F1 - Help",
    "F2 - Edit/Copy key currently selected",
    "F3 - Compose message to checkmarked recipients",
    "F4 - Add a new key to current key ring",
    "F5 - Choose a different PGP key ring",
};

// Screen row and text: rows 6 and 15 are left out to part the paragraphs, and row 25 is the box's
// border.
constexpr std::array<std::pair<int, std::string_view>, 19> help_lines = {{
    {4, "The Key Management screen organizes information that PGP keeps about"},
    {5, "your public key ring and presents it to you in an easy to read format."},
    {7, "Use a mouse or arrow keys to scroll up and down the list of persons"},
    {8, "(\"UserID's\") that are on your key ring.  Velkor displays basic"},
    {9, "information (UserID, E-Mail, KeyID, and Fingerprint) in a header"},
    {10, "followed by a list of signatures attached to that key.  You may or"},
    {11, "may not know who the identities of the signators to the key are; if"},
    {12, "you do their name will appear, otherwise only a KeyID will display."},
    {13, "To the right of the signature name is your trust of that signator."},
    {14, "(Not your trust of this particular key!)"},
    {16, "Finally the bottom two lines indicate your trust and PGP's decision"},
    {17, "as to the validity of the selected key.  You may edit the trust of"},
    {18, "this key as many times as you want, but PGP decides the validity."},
    {19, "An \"R\" before a name marks a revoked key, a \"D\" a disabled one."},
    {20, "Press / or Ctrl-F to find a key by name, e-mail, key ID or fingerprint."},
    {21, "F6 copies the key ID, fingerprint or public key to the clipboard."},
    {22, "F7 sorts the list (by name, key ID, date, validity), F8 filters it."},
    {23, "Consult your PGP documentation for detailed help with key management."},
    {24, "Press any key to continue..."},
}};
}  // namespace

int extra_rows() {
    return std::max(platform::screen_height() - platform::screen_rows, 0);
}

void draw_key_browser_frame(const BrowserLayout& layout) {
    using screen::put_text;
    const int w = std::clamp(layout.longest_name, 0, static_cast<int>(entry_capacity));
    const int e = std::max(layout.extra_rows, 0);
    // With 2 entries and e = 0 this colours rows 5 to 8; from 6 entries on, the top row would lie
    // below the bottom one. The details box then covers row 8 + e.
    if (layout.count < 6 + e) screen::recolor_area(1, layout.count + 3, w + 7, 8 + e, white, blue);
    screen::draw_box(w + 8, 1, 80, 7, white, blue, 1);
    for (std::size_t i = 0; i < legend.size(); ++i)
        put_text(33, 2 + static_cast<int>(i), yellow, blue, legend[i]);
    if (e > 0) screen::clear_area(w + 8, 8, 80, 7 + e, white, blue);
    screen::draw_box(1, 8 + e, 80, 24 + e, white, blue, 1);
    screen::put_centered(
        25 + e, light_red, black,
        "Spacebar to checkmark UserID - Arrow or mouse to view keys - ESC to quit");
    put_text(8, 9 + e, light_grey, blue, "UserID: ");
    put_text(8, 10 + e, light_grey, blue, "E-mail: ");
    // The ID itself starts 7 columns further right. show_key_details makes the same choice between
    // 54 and 56, so both must change together.
    put_text(layout.long_key_ids ? 54 : 56, 10 + e, light_grey, blue, "KeyID: ");
    put_text(8, 11 + e, light_grey, blue, "Fingerprint: ");
    put_text(8, 13 + e, light_grey, blue, "Signatures Attached:");
    put_text(43, 13 + e, light_grey, blue, "Your Trust of This Person:");
}

// The box has 37 columns inside and the text takes 36, so a longer text needs a wider box.
void draw_no_recipients_notice(int extra_rows) {
    screen::draw_box(22, 12 + extra_rows, 60, 14 + extra_rows, black, magenta, 1);
    screen::put_between(22, 60, 13 + extra_rows, yellow, magenta,
                        "There are no recipients checkmarked!");
}

// Laid out for 25 rows whatever the screen's height. What it covers is not saved here, so the
// caller has to redraw the screen afterwards.
std::uint8_t show_key_browser_help() {
    screen::draw_box(1, 1, 80, 25, black, magenta, 1);
    screen::put_centered(3, white, magenta, "H E L P");
    for (const auto& [row, text] : help_lines)
        screen::put_text(5, row, yellow, magenta, text);
    return screen::read_key();
}

}  // namespace keys
