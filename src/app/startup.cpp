#include "app/startup.hpp"

#include "keyring/gather_key_data.hpp"
#include "keyring/listing_files.hpp"
#include "keyring/listing_parser.hpp"
#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"

namespace app {

void prepare() {
    screen::prepare_display();
}

void run_interactive() {
    const bool gathered_ok = keyring::gather_key_data();
    keyring::parse_key_listings(gathered_ok);
    // The main menu runs here, until the user chooses Quit.
    keyring::free_key_lists();
    keyring::wipe_listings();
    screen::normal_cursor();
    screen::restore_text_mode();
}

int velkor_main(const std::vector<std::string>& args) {
    prepare();
    if (args.size() == 1) {
        // A single argument names a ciphertext file to decrypt at once.
        screen::normal_cursor();
        screen::restore_text_mode();
        platform::present();
        return 0;
    }
    show_title_screen();
    run_interactive();
    platform::present();
    return 0;
}

}  // namespace app
