#include "app/startup.hpp"

#include "app/load_settings.hpp"
#include "app/main_menu.hpp"
#include "app/my_name_offer.hpp"
#include "keys/key_data.hpp"
#include "messages/decrypt_message.hpp"
#include "pgp_runner/offer_key_pair.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/input_widgets.hpp"
#include "screen/prepare_display.hpp"
#include "screen/tag_list.hpp"

namespace app {

void prepare() {
    screen::prepare_display();
    // The widgets' start-up settings; their colours follow colour_display.
    screen::reset_input_settings();
    screen::reset_tag_list_settings();
}

bool key_ring_found_or_created(bool* created) {
    if (platform::file_exists(pgp_runner::settings().key_ring)) return true;
    const bool made = pgp_runner::offer_key_pair();
    if (created != nullptr) *created = made;
    return made;
}

void run_interactive(bool key_pair_made) {
    keys::parse_key_listings(keys::gather_key_data());
    if (key_pair_made) offer_my_name();
    main_menu();
    keys::free_key_lists();
    keys::wipe_listings();
    screen::normal_cursor();
    screen::restore_text_mode();
}

int velkor_main(const std::vector<std::string>& args) {
    prepare();
    if (args.size() == 1) {
        // A single argument names a ciphertext file to decrypt at once.
        load_settings();
        messages::decryption_options(args[0]);
        screen::normal_cursor();
        screen::restore_text_mode();
        platform::present();
        return 0;
    }
    show_title_screen();
    load_settings();
    bool key_pair_made = false;
    if (key_ring_found_or_created(&key_pair_made)) {
        run_interactive(key_pair_made);
    } else {
        keys::wipe_listings();
        screen::normal_cursor();
        screen::restore_text_mode();
    }
    platform::present();
    return 0;
}

}  // namespace app
