/*
 * Runs PGP commands chosen from a menu on one key of the ring. key_operations_menu shows the nine
 * items and hands a choice from 1 to 8 to run_key_operation, which settles the key, builds the
 * command in the string that pgp_arguments() gives, and runs it. A valid choice ends in one of two
 * ways: put_back_screen when nothing ran or the ring was only read, ask_for_refresh when the ring
 * may have changed. put_back_screen needs the snapshot in browser_slot, so it has to be saved
 * before the call.
 */
#include "keys/key_operations_menu.hpp"

#include <array>
#include <string>

#include "keys/command_words.hpp"
#include "keys/key_browser_state.hpp"
#include "keys/key_choice.hpp"
#include "keys/own_key.hpp"
#include "keys/pgp_arguments.hpp"
#include "keys/ring_setting.hpp"
#include "pgp_runner/run_pgp.hpp"
#include "pgp_runner/settings.hpp"
#include "screen/display.hpp"
#include "screen/input_widgets.hpp"
#include "screen/keys.hpp"
#include "screen/menu_box.hpp"
#include "screen/message_boxes.hpp"
#include "screen/primitives.hpp"
#include "screen/snapshots.hpp"
#include "screen/tag_list.hpp"

namespace keys {
namespace {

// The browser's screen, saved by its key handler before the menu was drawn.
constexpr int browser_slot = 9;

struct MenuItem {
    std::string_view text;
    std::string_view title;  // of its help box
    std::array<std::string_view, 6> help;
};

// The order is the numbering: entry i is item i + 1 and has to agree with key_operation, so the
// third entry, trust, is edit_trust = 3. Moving an entry without changing the constants would run
// another command than the one shown, and the error box that speaks of item 7 relies on the order
// too.
constexpr std::array<MenuItem, 9> items{{
    {"  Delete this key from your key ring",
     "Delete a Key",
     {"Just as you can add or remove physical keys from",
      "your car keys, Velkor will remove the currently",
      "highlighted key from your public key ring.", "",
      "PGP assumes the default keyring to be PUBRING.PGP", ""}},
    {"  Copy this key to an external file",
     "Copying a Key",
     {"This option non-destructively copies the currently",
      "selected key into an external file.  Velkor uses",
      "the PGP radix-64 option to create an ASCII file",
      "rather than a binary file since this is now standard.",
      "All certifying signatures attached to the key are", "copied along with it."}},
    {"  Indicate your trust in this person",
     "Editing Your Trust Parameter",
     {"PGP uses a unique \"web of trust\" model as opposed to",
      "hierarchical systems that are more commonly used in the",
      "military and diplomatic services.", "You should give serious consideration as to your trust",
      "of each and every key on your key ring and rank them",
      "accordingly.  You may change this as often as desired."}},
    {"  Certify this key as valid",
     "Certifying Keys",
     {"By certifying the currently highlighted key, you are",
      "telling the rest of the world that the person who has",
      "distributed this public key is in fact really who they",
      "say they are.  (Note that your trust of them is another",
      "matter entirely.)  You should meet this key holder in",
      "person; indiscriminate certification is discouraged."}},
    {"  Remove signature(s) from this key",
     "Removing Signatures",
     {"As a public key gets traded through PGP's \"web of trust\"",
      "among several people (much like a baseball card), the key",
      "will gradually gain \"signatures\" from others who are",
      "certifying that the key actually belongs to that person.",
      "However these signatories may become obselete for one",
      "reason or another, and you may wish to remove them"}},
    {"  Disable or reenable this key",
     "Disable or Reenable a Key",
     {"This option is useful for extremely large key rings",
      "where you are waiting longer than a few seconds for",
      "PGP to determine the certifying signatures of everyone",
      "on your public key.  If you only communicate with",
      "someone once or twice a year, you could disable their",
      "key now and then reenable it when you need to later."}},
    {"  Create a new key pair",
     "Creating a Key Pair",
     {"PGP will make a new pair of keys for you: a public key",
      "that you give to others and a secret key that you keep.",
      "It asks for the size of the key, for your user ID (your",
      "name and e-mail address) and for a pass phrase that",
      "protects the secret key.  Choose a pass phrase that is",
      "long and that you will remember; it cannot be recovered."}},
    {"  Change the pass phrase of your key",
     "Changing Your Pass Phrase",
     {"The pass phrase protects your secret key.  PGP first asks",
      "whether to add a user ID to your key, then whether to",
      "change the pass phrase: you type the one you have now",
      "and the new one twice.  Velkor runs this on your own key:",
      "the highlighted key when it is yours, otherwise your key", "on this ring."}},
    {"  Quit",
     "Quit",
     {"", "", "Leave this Key Management menu box without editing",
      "any of the keys on your public key ring.", "", ""}},
}};

// The browser ends its list, lists the ring anew and rebuilds its screen.
void ask_for_refresh() {
    screen::tag_list_settings().finish_list = true;
    key_browser_state().regather = true;
    screen::clear_screen();
}

// The browser carries on with the same list, check marks and entry.
void put_back_screen() {
    // Restored before it is discarded, since the slot has to hold the picture until it is drawn.
    screen::restore_screen(browser_slot);
    screen::discard_screen(browser_slot);
}

void set_prompt_colours() {
    screen::InputSettings& s = screen::input_settings();
    if (screen::colour_display()) {
        s.box_fg = screen::colour::black;
        s.box_bg = screen::colour::magenta;
        s.field_fg = screen::colour::black;
        s.prompt_bg = screen::colour::magenta;
    }
}

}  // namespace

// Keys other than F1 are ignored here. The range test keeps item - 1 inside `items`. The exit code
// is unused and is there to fit the callback's signature.
void key_operations_help(std::uint8_t& key, int item, int& /*exit_code*/) {
    if (key != screen::key::f1 || item < 1 || item > static_cast<int>(items.size())) return;
    const MenuItem& m = items[static_cast<std::size_t>(item - 1)];
    screen::help_box(m.title, m.help[0], m.help[1], m.help[2], m.help[3], m.help[4], m.help[5]);
}

namespace {

// The key whose pass phrase changes: the highlighted one when it is the
// user's own, else the ring's only key of the user's; 0 (after a box that
// says why) when there is none or more than one.
int own_key_for_pass_phrase(const keyring::KeyRing& ring, int number) {
    if (on_secret_ring(ring, number)) return number;
    // The loop runs to the end rather than stopping at the first hit, since it has to tell one own
    // key from several. With own keys 2 and 5 and key 3 highlighted, found is 2 and own is 2, so
    // the second box appears and the result is 0; with key 5 highlighted the line above has
    // already returned 5.
    int found = 0;
    int own = 0;
    for (int i = 1; i <= keyring::key_count(ring); ++i) {
        if (!on_secret_ring(ring, i)) continue;
        if (found == 0) found = i;
        ++own;
    }
    if (own == 1) return found;
    if (own == 0) {
        screen::error_box("No Key of Your Own", "No key on this ring is on your secret key ring:",
                          "create a key pair first (item 7).");
    } else {
        screen::error_box("Which of Your Keys?",
                          "Several keys on this ring are yours: highlight the",
                          "one whose pass phrase to change, and choose again.");
    }
    return 0;
}

// -kg, as the offer at the first start makes the key pair; PGP adds the
// new public key to the ring shown.
void make_new_key_pair() {
    // Assigning "-kg" replaces whatever the string held, so the ring has to be added after it. The
    // refresh follows even if the user gave up in PGP, as nothing here looks at the outcome.
    pgp_runner::ArgumentString& arguments = pgp_arguments();
    arguments = "-kg";
    add_the_ring(arguments);
    pgp_runner::run_pgp(arguments);
    ask_for_refresh();
}

}  // namespace

void key_operations_menu(const keyring::KeyRing& ring, int number) {
    screen::MenuDefinition menu;
    screen::magenta_menu_defaults(menu);
    menu.title = "Key Management";
    for (std::size_t i = 0; i < items.size(); ++i)
        menu.items[i] = items[i].text;
    menu.item_count = static_cast<int>(items.size());
    menu.key_callback = key_operations_help;

    int choice = 1;
    int exit_code = 0;
    screen::menu_box(menu, true, choice, exit_code);
    // Quit, which is 9, and a nonzero exit code run nothing.
    if (exit_code == 0 && choice >= key_operation::remove && choice < key_operation::quit)
        run_key_operation(choice, ring, number);
}

bool ask_extract_file_name(codec::PathText& name) {
    screen::InputSettings& s = screen::input_settings();
    s.pad_char = 255;
    s.cursor_at_start = true;
    s.right_button_cancels = true;
    // With Enter and Esc as the exit keys, last_key tells afterwards whether the name was
    // confirmed or given up.
    s.exit_keys = screen::KeySet{screen::key::enter, screen::key::esc};
    set_prompt_colours();
    // Emptied first, so text left over from the caller cannot pass for a typed name.
    name.clear();
    // Twelve cells that scroll over a whole path.
    screen::input_line(19, 22, 12, "File name to extract key to: ", 1, name,
                       static_cast<int>(codec::PathText::capacity));
    return s.last_key != screen::key::esc && !name.empty();
}

// The steps are ordered: the range of the choice, the one operation that needs no key, the key
// number, the change of key for the pass phrase, and only then the tests that PGP will find that
// key. A new way out after the first test has to put the browser's screen back or ask for a
// refresh, as the others do.
void run_key_operation(int choice, const keyring::KeyRing& ring, int number) {
    if (choice < key_operation::remove || choice >= key_operation::quit) return;
    // Handled before the number is looked at, so a key pair can be made on an empty ring, where no
    // key is highlighted.
    if (choice == key_operation::new_key_pair) {
        make_new_key_pair();
        return;
    }
    if (number < 1 || number > static_cast<int>(ring.key_list.size())) {
        put_back_screen();  // no key is highlighted
        return;
    }
    // The number is replaced before the tests below, so they judge the key that PGP will be given
    // and not the highlighted one. With key 3 highlighted and key 5 the only own key, everything
    // from here on concerns 5.
    if (choice == key_operation::pass_phrase) {
        number = own_key_for_pass_phrase(ring, number);
        if (number == 0) {
            put_back_screen();
            return;
        }
    }
    // PGP must find this key, and this one alone, by what it is given.
    if (!named_alone(ring, number) ||
        (choice != key_operation::disable && !found_for_key_command(ring, number))) {
        put_back_screen();
        return;
    }
    const std::string key = key_id_word(ring.key_list[static_cast<std::size_t>(number - 1)].key_id);
    const std::string_view key_ring = pgp_runner::settings().key_ring;
    pgp_runner::ArgumentString& arguments = pgp_arguments();
    switch (choice) {
        case key_operation::remove:
            arguments = remove_key_arguments(key, key_ring);
            break;
        case key_operation::extract: {
            // A prompt left with Esc or empty returns before the argument string is written and
            // before PGP runs.
            codec::PathText name;
            if (!ask_extract_file_name(name)) {
                put_back_screen();
                return;
            }
            arguments = extract_key_arguments(key, name, key_ring);
            break;
        }
        // Both give the same arguments; what differs is the key, which for the pass phrase is one
        // of the user's own by now.
        case key_operation::edit_trust:
        case key_operation::pass_phrase:
            // On the user's own key PGP offers a new user ID and pass phrase
            // instead of the trust question.
            arguments = edit_trust_arguments(key, key_ring);
            break;
        case key_operation::certify:
            arguments = certify_key_arguments(key, pgp_runner::settings().my_name, key_ring);
            break;
        case key_operation::remove_signatures:
            arguments = remove_signatures_arguments(key, key_ring);
            break;
        // Reached for disable alone: the other operations have their cases, a new key pair has
        // returned, and the range was tested at the top. A new operation needs its own case, or it
        // would disable the key.
        default:
            arguments = disable_key_arguments(key, key_ring);
            break;
    }
    // Has to follow the switch, as each case assigns the whole string and would wipe out an
    // earlier addition.
    add_the_ring(arguments);
    pgp_runner::run_pgp(arguments);
    // Copying only reads the ring, so the list on screen still holds. After the other commands the
    // ring is listed again whatever PGP did, because in a stale list the key numbers could be
    // wrong.
    if (choice == key_operation::extract)
        put_back_screen();
    else
        ask_for_refresh();
}

}  // namespace keys
