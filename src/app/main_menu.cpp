#include "app/main_menu.hpp"

#include <array>
#include <string_view>

#include "keys/choose_recipients.hpp"
#include "keys/key_browser.hpp"
#include "messages/compose_message.hpp"
#include "messages/conventional_encrypt.hpp"
#include "messages/decrypt_message.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/files.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/file_chooser.hpp"
#include "screen/keys.hpp"
#include "screen/menu_box.hpp"
#include "screen/message_boxes.hpp"
#include "screen/primitives.hpp"
#include "screen/text_viewer.hpp"

namespace app {
namespace {

struct MenuItem {
    std::string_view text;   // as the menu shows it
    std::string_view title;  // of its help box
    // help_box is given all six lines, so shorter texts are filled up with empty ones.
    std::array<std::string_view, 6> help;
};

// The position in this table decides the action: index 3, Key Management, is choice 4 in
// main_menu. Moving or inserting an item means renumbering the cases there.
constexpr std::array<MenuItem, 5> items{{
    {"  Encrypt a Message",
     "Encrypt a Message",
     {"Use this option to compose a PGP-encrypted message",
      "to one or more recipients whose keys you have on", "your public key ring.",
      "All messages are encrypted in radix-64 ASCII (-a)",
      "and will be converted to the local text convention",
      "of the recipient (-t) automatically."}},
    {"  Decrypt a Message/Check Signature",
     "Decrypt a Message/Check Signature",
     {"Use this option to decrypt a ciphertext file that",
      "has been e-mailed or somehow given to you.", "",
      "This option will also check the validity of any",
      "signature that may be attached to the ciphertext.", ""}},
    {"  Conventionally Encrypt a File",
     "Conventionally Encrypt a File",
     {"PGP has the ability to use single-key encryption",
      "to archive a file of your choosing.  A good use for",
      "this option is with sensitive tax records, love",
      "letters, or anything that you want to encrypt and",
      "store for your future archives.  DO NOT use your",
      "secret key pass phrase when archiving files."}},
    {"  Key Management",
     "Key Management",
     {"This option takes you to the Key Management Menu.",
      "You can view, add, delete, extract, edit or otherwise",
      "manage the keys on your public key ring in the Key", "Management area.", "", ""}},
    {"  Quit",
     "Quit",
     {"What can I say?  Get outta here and go watch some", "MST3K and pop some popcorn...", "", "",
      "", ""}},
}};

// Counted from 1 like the other choices, so it has to stay equal to the place of Quit in items.
constexpr int quit_item = 5;

// Composing and encrypting a message to the recipients chosen.
const keys::ComposeMessage compose_message = messages::compose_message;

void draw_screen() {
    using namespace screen;
    clear_screen();
    draw_frame(10, 3, 70, 5, colour::light_magenta, colour::black, 1);
    put_centered(4, colour::yellow, colour::black, "V E L K O R");
    clear_row(24, colour::light_grey, colour::black);
    clear_row(25, colour::light_grey, colour::black);
    put_centered(24, colour::light_cyan, colour::black, "F1 - Help   F2 - View a Text File");
    // The blank after \xFE also ends the escape: a hex escape takes in every hex digit that
    // follows, so the a of "an" would otherwise become part of it.
    put_centered(25, colour::light_grey, colour::black,
                 "Velkor v 3.2a \xFE an interactive front-end for PGP \xFE F1 for help");
}

screen::MenuDefinition build_menu() {
    screen::MenuDefinition menu;
    // The defaults go in first, or they could overwrite the settings made below.
    screen::menu_defaults(menu);
    menu.border_style = 2;
    menu.title = "Main Menu";
    for (std::size_t i = 0; i < items.size(); ++i)
        menu.items[i] = items[i].text;
    menu.item_count = static_cast<int>(items.size());
    menu.esc_leaves = false;
    menu.key_callback = main_menu_key;
    return menu;
}

}  // namespace

void main_menu_key(std::uint8_t& key, int item, int& /*exit_code*/) {
    if (key == screen::key::f2) {
        const codec::PathText chosen =
            screen::file_chooser(pgp_runner::settings().message_dir, "*.*", 63, " View a Text File ");
        if (!chosen.empty() && platform::file_exists(chosen)) screen::text_viewer(chosen);
    } else if (key == screen::key::f1 && item >= 1 && item <= static_cast<int>(items.size())) {
        const MenuItem& m = items[static_cast<std::size_t>(item - 1)];
        screen::help_box(m.title, m.help[0], m.help[1], m.help[2], m.help[3], m.help[4], m.help[5]);
    }
    screen::hide_cursor();
}

void main_menu() {
    // A flag ends the loop, as a break inside the switch leaves only the switch.
    for (bool quit = false; !quit;) {
        draw_screen();
        // Set anew in each round, so the menu is handed choice 1 again whatever was run before.
        int choice = 1;
        int exit_code = 0;
        screen::menu_box(build_menu(), true, choice, exit_code);
        switch (choice) {
            case 2:
                messages::decrypt_message();
                break;
            case 3:
                messages::conventional_encrypt();
                break;
            case 1:  // encrypt a message: recipients, then the message
                keys::choose_recipients(compose_message);
                break;
            case 4:
                keys::key_browser(compose_message);
                break;
            case quit_item:
                screen::restore_text_mode();
                quit = true;
                break;
            default:
                break;
        }
    }
}

}  // namespace app
