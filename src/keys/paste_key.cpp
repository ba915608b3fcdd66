/*
 * Takes one armored public key block from a terminal paste and has PGP add it to the key ring.
 * paste_a_key draws the box, waits, and has the text checked; the verdict then leads either to a
 * box with the reason or to add_block. That function puts the checked block into a temporary file,
 * builds the command in the argument string shared with the other key screens, runs PGP and wipes
 * the file.
 */
#include "keys/paste_key.hpp"

#include <string>
#include <string_view>

#include "codec/armor.hpp"
#include "keys/command_words.hpp"
#include "keys/pgp_arguments.hpp"
#include "keys/ring_setting.hpp"
#include "pgp_runner/run_pgp.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/exit_wipes.hpp"
#include "platform/files.hpp"
#include "platform/temporary_files.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/message_boxes.hpp"
#include "screen/primitives.hpp"

namespace keys {
namespace {

using namespace screen::colour;

void draw_paste_box() {
    screen::hide_cursor();
    // The frame takes columns 7 to 73 and rows 8 to 17; the texts below use the same columns and
    // rows 9 to 16, so a change to one has to be carried to the others.
    screen::draw_box(7, 8, 73, 17, black, magenta, 1);
    screen::put_centered(9, white, magenta, "Paste a Public Key");
    screen::put_between(7, 73, 11, yellow, magenta,
                        "Paste the armored public key block into this box now,");
    screen::put_between(7, 73, 12, yellow, magenta,
                        "from its line -----BEGIN PGP PUBLIC KEY BLOCK-----");
    screen::put_between(7, 73, 13, yellow, magenta,
                        "to its line -----END PGP PUBLIC KEY BLOCK-----.");
    screen::put_between(7, 73, 15, yellow, magenta,
                        "(Your terminal's paste: Ctrl-Shift-V, Shift-Insert, ...)");
    screen::put_between(7, 73, 16, light_grey, magenta, "Esc cancels.");
}

// Waits for the paste; false when the box was left (Esc, the right button).
bool wait_for_paste(std::string& text) {
    // Other keys are swallowed and the wait goes on; only a paste, Esc or the right mouse button
    // ends it.
    for (;;) {
        screen::KeyOrPaste got = screen::read_key_or_paste();
        if (got.pasted) {
            text = std::move(got.text);
            return true;
        }
        // The extended flag is part of a key's identity: the same code with the other flag value
        // is a different key, so both tests check it.
        const bool esc = got.key == screen::key::esc && !got.extended;
        if (esc || (got.extended && got.key == screen::key::mouse_right_button)) return false;
    }
}

// Says why a paste is refused.
void refuse(codec::ArmorVerdict verdict) {
    using codec::ArmorVerdict;
    // paste_a_key calls this only for verdicts other than public_keys; one without a case of its
    // own gets the general text under default.
    switch (verdict) {
        case ArmorVerdict::secret_keys:
            screen::error_box("A Secret Key Block", "The pasted block holds secret keys, which",
                              "Velkor never hands on: nothing has been added.");
            break;
        case ArmorVerdict::other_block:
            screen::error_box("Not a Public Key Block",
                              "The pasted text is no single public key block",
                              "(a message, a signature, or several blocks).");
            break;
        case ArmorVerdict::broken:
            screen::error_box("The Armor Does Not Check Out",
                              "The pasted block is cut or changed: its lines are",
                              "no whole armor.  Nothing has been added.");
            break;
        case ArmorVerdict::bad_checksum:
            screen::error_box("The Checksum Does Not Match",
                              "The pasted block was changed or cut on its way:",
                              "its checksum does not match.  Nothing has been added.");
            break;
        case ArmorVerdict::not_keys:
            screen::error_box("No Public Key",
                              "The pasted block holds no public key:", "nothing has been added.");
            break;
        default:
            screen::error_box("Not a Key Block", "The pasted text holds no armored PGP block:",
                              "nothing has been added.");
            break;
    }
}

// -ka on a private copy of the block, wiped however the run ends.
void add_block(const std::string& block) {
    std::string why;
    const std::string file = platform::write_private_file(platform::temporary_folder(),
                                                          "velkor-paste-", ".asc", block, why);
    // An empty file name signals failure, with the reason in `why`; nothing has been registered
    // for wiping yet, so leaving here needs no clean-up.
    if (file.empty()) {
        screen::error_box("The Key Was Not Added", "No file for PGP could be made in TMPDIR:", why);
        return;
    }
    // Registered before PGP starts, so that an end by signal during the run still finds the file
    // to wipe.
    platform::exit_wipes::hold_temporary(file);
    // The assignment replaces whatever an earlier command left in the shared string. The ring
    // setting is appended to the result, so it has to come second or it would be lost.
    pgp_arguments() = add_key_arguments(file, pgp_runner::settings().key_ring);
    add_the_ring(pgp_arguments());
    pgp_runner::run_pgp(pgp_arguments());
    // Emptying needs the file's name, so it precedes the removal. The registration is given up
    // last, which leaves the file covered until it is gone.
    platform::truncate_file(file);
    platform::remove_file(file);
    platform::exit_wipes::release_temporary();
}

}  // namespace

bool paste_a_key() {
    draw_paste_box();
    std::string text;
    if (!wait_for_paste(text)) return false;
    // The check comes before any file is made, so a refused paste, secret keys included, is not
    // written out by this code.
    const codec::ArmorCheck check = codec::check_public_key_block(text);
    if (check.verdict != codec::ArmorVerdict::public_keys) {
        refuse(check.verdict);
        return false;
    }
    // PGP gets the block that the check returned, not the raw pasted text.
    add_block(check.block);
    return true;
}

}  // namespace keys
