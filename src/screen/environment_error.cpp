/*
 * Shows a full-screen error in a magenta frame, waits for a keyboard key and leaves a blank text
 * screen. The kind picks one of two fixed tables of rows and text; another kind gives a frame with
 * no title or body, only the reason if there is one. The screen's earlier content is not saved, so
 * a caller that goes on must draw its own again.
 */
#include "screen/environment_error.hpp"

#include <string_view>

#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/primitives.hpp"

namespace screen {
namespace {

// The row is absolute on the screen, and a row number left out of a table shows as a blank line.
struct Line {
    int row;
    std::string_view text;
};

// Drawn from column 7 with the frame in column 80, so a line may hold 73 characters. Rows must
// stay between the title on 3 and the reason on 24.
constexpr Line kind1_lines[] = {
    {5, "You must set PGP's environment variable \"PGPPATH\" before Velkor"},
    {6, "can use PGP correctly.  You may want to insert this line into your"},
    {7, "~/.profile file so that it is set automatically for you:"},
    {9, "               export PGPPATH=[pathname]"},
    {11, "If your pgp program resides in ~/.pgp, then you would type:"},
    {13, "                     export PGPPATH=~/.pgp"},
    {15, "Please correct this before restarting Velkor for the change to"},
    {16, "take effect.  Consult your PGP documentation for additional help"},
    {17, "in the correct installation and use of PGP.  Also consult your"},
    {18, "shell's manual for the syntax and usage of the \"export\" command."},
    {20, "Note:  PGP also uses the environment variable \"TZ\" (time zone)"},
    {21, "which should also be set for complete optimization of PGP."},
};

// This table starts at column 9, which leaves 71 characters for a line.
constexpr Line kind2_lines[] = {
    {5, "Velkor was not able to correctly obtain data from your"},
    {6, "key ring file.  Possible reasons are:"},
    {8, "  o  pgp was not found or did not exist in the path."},
    {9, "  o  You did not set up the \"velkorkeyfile\" variable correctly."},
    {10, "  o  There are no PGP key rings along PGPPATH."},
    {11, "  o  There is not enough memory for PGP to run correctly."},
    {13, "To fix this error, exit Velkor and make sure that pgp"},
    {14, "exists somewhere along the PATH or in the PGPPATH"},
    {15, "directory."},
    {17, "Then, execute the command \"pgp -kc\" to make sure all of your"},
    {18, "keys have correctly stated trust parameters."},
    {20, "If the directory specified in PGPPATH is read-only or otherwise"},
    {21, "not accessible for scratch (write) use, you must change this in"},
    {22, "order to use Velkor's Key Management Screen."},
};

// Waits for a key from the keyboard; mouse actions do not count.
void wait_keyboard_key() {
    // An empty result just asks again, and there is no time limit.
    for (;;) {
        const auto e = platform::next_event();
        if (e && e->kind == codec::InputEvent::Kind::key) return;
    }
}

}  // namespace

void environment_error(std::uint8_t kind, std::string_view reason) {
    clear_screen();
    hide_cursor();
    draw_box(1, 1, 80, 25, colour::black, colour::magenta, 1);
    if (kind == 1) {
        put_centered(3, colour::white, colour::magenta, "PGP Environment Variable Error");
        for (const Line& l : kind1_lines)
            put_text(7, l.row, colour::yellow, colour::magenta, l.text);
    } else if (kind == 2) {
        put_centered(3, colour::white, colour::magenta, "PGP Key Data Gathering Error");
        for (const Line& l : kind2_lines)
            put_text(9, l.row, colour::yellow, colour::magenta, l.text);
    }
    // The frame leaves 78 columns inside; cutting at 76 keeps a blank on each side of the longest
    // reason.
    if (!reason.empty()) put_centered(24, colour::white, colour::magenta, reason.substr(0, 76));
    wait_keyboard_key();
    normal_cursor();
    // Comes last because it replaces the whole cursor state, shape included.
    restore_text_mode();
}

}  // namespace screen
