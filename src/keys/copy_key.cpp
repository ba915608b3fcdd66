/*
 * Turns the choice in a small menu into text, hands that text to the terminal's clipboard and
 * reports the result on a row of the screen. The key ID and fingerprint come from the ring as
 * already listed, while the public key needs a PGP run that writes a temporary file, which is read
 * back and checked. The caller must have saved the screen in the browser's slot beforehand;
 * whichever way the menu ends, that screen is restored and the slot given up.
 */
#include "keys/copy_key.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "codec/armor.hpp"
#include "codec/text.hpp"
#include "keys/command_words.hpp"
#include "keys/key_choice.hpp"
#include "keys/ring_setting.hpp"
#include "keys/shown_text.hpp"
#include "keys/user_id_list.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/exit_wipes.hpp"
#include "platform/file_content.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/temporary_files.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/menu_box.hpp"
#include "screen/message_boxes.hpp"
#include "screen/primitives.hpp"
#include "screen/snapshots.hpp"

namespace keys {
namespace {

// The browser's screen, saved by its key handler before the menu was drawn.
constexpr int browser_slot = 9;

// The order must match copy_choice, whose numbers start at 1. The menu code treats a choice that
// is neither the key ID nor the fingerprint as the public key, so a new item needs its own branch
// there.
constexpr std::array<std::string_view, 3> items = {
    "  Copy key ID",
    "  Copy fingerprint",
    "  Copy public key",
};

void help(std::uint8_t& key, int /*item*/, int& /*exit_code*/) {
    if (key != screen::key::f1) return;
    screen::help_box("Copying to the Clipboard",
                     "Velkor hands the key ID, the fingerprint or the whole",
                     "public key block to your terminal's clipboard, from",
                     "where you paste it anywhere.  xterm, tmux (with",
                     "set-clipboard on), kitty, foot, iTerm2 and Windows",
                     "Terminal take it, over ssh too.  A terminal that does",
                     "not take it passes over it: nothing is changed.");
}

// Restoring comes first, since discarding gives up the saved screen. One call pairs with one save
// by the key handler.
void put_back_screen() {
    screen::restore_screen(browser_slot);
    screen::discard_screen(browser_slot);
}

// Text beyond 79 characters is cut, so that a long name can't run past the row.
void say(int row, std::string_view text) {
    using namespace screen::colour;
    screen::clear_row(row, light_green, black);
    screen::put_centered(row, light_green, black, text.substr(0, 79));
}

// The key's name as the screen shows it, cut to fit into a row's message.
std::string name_for_message(const keyring::KeyRing& ring, int number) {
    const keyring::KeyEntry& key = ring.key_list[static_cast<std::size_t>(number - 1)];
    std::string name =
        shown_cells(shown_name(key.user_id.view(), ring.utf8_listings), ring.utf8_listings);
    // A name of 30 stays whole; one of 31 becomes its first 27 and three dots, 30 again.
    if (name.size() > 30) name = name.substr(0, 27) + "...";
    return name;
}

// Runs PGP without the terminal; true when it was started and ended with 0.
bool run_detached(const pgp_runner::ArgumentString& arguments, std::string& why_not) {
    const std::string program = pgp_runner::settings().pgp_exe.str();
    if (program.empty()) {
        why_not = "No PGP program is known.";
        return false;
    }
    platform::ChildOptions options;
    options.stdout_path = "/dev/null";
    options.without_terminal = true;
    // Starts at a failure value, so success has to be reported by the run itself.
    int status = -1;
    // Two results are kept apart: the return value tells whether PGP could be started, status how
    // it ended. The argument text is split into words here, which is why its names were quoted
    // when it was built.
    const int started = platform::run_child(
        program, platform::split_dos_words(arguments.text().view()), options, &status);
    if (started != 0) {
        why_not = "PGP could not be started (DOS error " + std::to_string(started) + ").";
        return false;
    }
    if (status != 0) {
        why_not = "PGP ended with exit code " + std::to_string(status) + ".";
        return false;
    }
    return true;
}

void cannot_copy(std::string_view why) {
    screen::error_box("The Key Was Not Copied", "PGP could not copy the public key:", why);
}

}  // namespace

std::string extract_public_key(const keyring::KeyRing& ring, int number) {
    // Both checks come before the folder is made, so a refused key leaves nothing to clean up.
    // They also come before key_list is indexed with number - 1.
    if (!named_alone(ring, number) || !found_for_key_command(ring, number)) return {};
    std::string why;
    const std::string folder =
        platform::make_private_folder(platform::temporary_folder(), "velkor-key-", why);
    if (folder.empty()) {
        screen::error_box("The Key Was Not Copied",
                          "No folder for PGP's key file could be made:", why);
        return {};
    }
    // A fixed name will do, because the folder is made anew for each call.
    const std::string file = folder + "/key.asc";
    pgp_runner::ArgumentString arguments = extract_key_arguments(
        key_id_word(ring.key_list[static_cast<std::size_t>(number - 1)].key_id), file,
        pgp_runner::settings().key_ring);
    add_the_ring(arguments);
    std::string bytes;
    bool ran = false;
    // Asked after the ring setting is added, since that last piece can also make the line too
    // long.
    if (arguments.usable()) {
        // The key file never outlives the program, whatever ends it.
        platform::exit_wipes::hold_temporary(file);
        ran = run_detached(arguments, why);
        // An exit code of 0 isn't enough: without a readable file the run counts as failed, with
        // its own reason.
        if (ran && !platform::read_regular_file(file, bytes)) {
            ran = false;
            why = "PGP wrote no key file.";
        }
        // Done after a failed run too, as PGP may have left part of a file. The hold is released
        // once the file is removed, and the folder goes last, when it is empty.
        platform::truncate_file(file);
        platform::remove_file(file);
        platform::exit_wipes::release_temporary();
    } else {
        why = "The command line for PGP would be too long.";
    }
    platform::remove_folder(folder);
    if (!ran) {
        cannot_copy(why);
        return {};
    }
    // Only the block: genuine PGP puts the key's listing before it.
    codec::ArmorCheck check = codec::check_public_key_block(bytes);
    if (check.verdict != codec::ArmorVerdict::public_keys) {
        cannot_copy("what PGP wrote is no public key block.");
        return {};
    }
    // The block is a member of check, so without the move it would be copied.
    return std::move(check.block);
}

void copy_key_menu(const keyring::KeyRing& ring, int number, int message_row) {
    // The browser passes 0 when its filter shows no key; the saved screen must still be given up
    // then.
    if (number < 1 || number > static_cast<int>(ring.key_list.size())) {
        put_back_screen();
        return;
    }
    screen::MenuDefinition menu;
    screen::magenta_menu_defaults(menu);
    menu.title = "Copy to the Clipboard";
    for (std::size_t i = 0; i < items.size(); ++i)
        menu.items[i] = items[i];
    menu.item_count = static_cast<int>(items.size());
    menu.key_callback = help;
    int choice = 1;
    int exit_code = 0;
    screen::menu_box(menu, true, choice, exit_code);
    // Left without a choice: nothing is copied and no message is written.
    if (exit_code != 0) {
        put_back_screen();
        return;
    }

    const keyring::KeyEntry& key = ring.key_list[static_cast<std::size_t>(number - 1)];
    const std::string name = name_for_message(ring, number);
    std::string text;
    std::string what;
    if (choice == copy_choice::key_id) {
        text = key.key_id.str();
        what = "Key ID " + text + " of " + name;
    } else if (choice == copy_choice::fingerprint) {
        const keyring::FingerprintEntry* f = keyring::details_of(ring, number).fingerprint;
        // Without a fingerprint in the listing the text stays empty, which is reported below once
        // the screen is back.
        if (f != nullptr) text = codec::trimmed(f->fingerprint.view());
        what = "The fingerprint of " + name;
    } else {
        text = extract_public_key(ring, number);
        what = "The public key of " + name;
        // PGP may have written on the screen.
        screen::restore_screen(browser_slot);
        // extract_public_key has already told the user why in a box, so no row message follows.
        // The screen was restored just above, which leaves only the slot to discard.
        if (text.empty()) {
            screen::discard_screen(browser_slot);
            return;
        }
    }
    // Must come before the message, which the restored screen would otherwise cover.
    put_back_screen();
    if (text.empty()) {
        say(message_row, "PGP's listing shows no fingerprint of " + name + ": nothing copied.");
    } else if (!platform::copy_to_clipboard(text)) {
        say(message_row, "This terminal has no clipboard that Velkor can reach: nothing copied.");
    } else {
        say(message_row, what + " is on the clipboard.");
    }
}

}  // namespace keys
