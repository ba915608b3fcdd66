/*
 * Turns the user's four marks, a message file and the recipient string into one PGP run.
 * encryption_options opens the shared options list, whose callbacks handle the help, Esc and the
 * one pair of options that may not go together. It then builds keys::pgp_arguments and runs PGP
 * unless options_aborted was set meanwhile. That flag is shared with the decryption screen, so it
 * is cleared before the list opens.
 */
#include "messages/encryption_options.hpp"

#include <array>

#include "keys/pgp_arguments.hpp"
#include "keys/recipient_string.hpp"
#include "keys/ring_setting.hpp"
#include "messages/message_arguments.hpp"
#include "messages/options_screen.hpp"
#include "pgp_runner/run_pgp.hpp"
#include "screen/cursor.hpp"
#include "screen/message_boxes.hpp"

namespace messages {
namespace {

// Item numbers count from 1 while OptionMarks counts from 0, hence the "- 1" wherever these index
// the marks.
constexpr int eyes_only_item = 3, clear_sign_item = 4;

// A clear signature is text that anyone reads and keeps, so PGP cannot
// make one for the recipient's eyes only: the second of the two is refused.
bool may_mark_option(int item, const OptionMarks& marked) {
    // Tested both ways round, since either option may be marked first. With item 3 already marked,
    // a request for item 4 finds marked[2] true and is refused.
    const bool both = (item == eyes_only_item && marked[clear_sign_item - 1]) ||
                      (item == clear_sign_item && marked[eyes_only_item - 1]);
    if (!both) return true;
    screen::help_box("Eyes Only or Clear Signature", "PGP cannot clear-sign a message for the",
                     "recipient's eyes only: a clear signature is text",
                     "that anyone can read and keep.", "", "Choose one of the two.", "");
    return false;
}

// encryption_arguments reads the marks by position: 0 signs, 1 shreds, 2 forces on-screen viewing,
// 3 clear-signs. The order here and the indexes there must change together.
constexpr OptionsScreen options_screen{
    "Encryption Options",
    18,
    {"Sign the message with your secret key", "Shred the original after encryption",
     "Should recipient view on-screen only", "Clear sign the message; no radix-64"},
    encryption_options_help,
    may_mark_option,
};

// Rows 5 to 23 fit between the title on row 3 and the bottom border on row 25 of the box that
// options_key draws.
constexpr std::array<HelpLine, 16> help_lines{{
    {5, true, "Sign the Message with Your Secret Key  [-s]"},
    {6, false, "If you want the recipient(s) to be able to verify that you wrote this"},
    {7, false, "message, then you will want to sign it.  PGP will attach your signature"},
    {8, false, "to the ciphertext, allowing the recipient(s) to verify your signature."},
    {10, true, "Shred the Plaintext After Encryption  [-w]"},
    {11, false, "Normally PGP does not delete the message when it creates the encrypted"},
    {12, false, "ciphertext, but this option allows you to completely shred it (so that"},
    {13, false, "no one can later undelete it) after encryption."},
    {15, true, "Force Viewing On-Screen Only  [-m]"},
    {16, false, "This is an extra safeguard that forces the recipient(s) to view the"},
    {17, false, "decrypted plaintext on-screen only, rather than risk compromising the"},
    {18, false, "plaintext because the recipient(s) forgot to delete it."},
    {20, true, "Clear Sign the Message  [clearsig=on]"},
    {21, false, "This option is for messages that do not need to be hidden from the public"},
    {22, false, "at large, but yet you want to let everyone know that it was indeed you"},
    {23, false, "that wrote it.  Announcements, bulletins, etc. all fall into this category."},
}};

}  // namespace

void encryption_options_help(std::uint8_t& key, int /*highlighted*/) {
    // `key` is passed on by reference, so options_key can replace F1 with the key that closed the
    // help, or with 0.
    options_key(key, "Encryption Options Help Screen", help_lines);
}

void encryption_options(std::string_view path) {
    options_aborted() = false;
    screen::hide_cursor();
    const OptionMarks marked = run_options_list(options_screen);
    screen::normal_cursor();
    keys::pgp_arguments() = encryption_arguments(marked, path, keys::recipient_string());
    // Has to follow the assignment above, which replaces the whole string and would wipe out
    // anything added earlier.
    keys::add_the_ring(keys::pgp_arguments());
    if (options_aborted()) return;
    // A string that is too long or has a double quote in the file name is refused inside run_pgp
    // with a message, so no check is needed here.
    pgp_runner::run_pgp(keys::pgp_arguments());
}

}  // namespace messages
