/*
 * Paints a fixed title screen and holds it until read_key returns. velkor_main shows it before
 * load_settings, so nothing drawn here may depend on the settings.
 */
#include <string>

#include "app/startup.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/primitives.hpp"

namespace app {

void show_title_screen() {
    using namespace screen;
    clear_screen();
    hide_cursor();
    // The sides at columns 5 and 75 leave 69 columns between them; the longest text below has 62
    // characters.
    draw_frame(5, 2, 75, 24, colour::yellow, colour::black, 1);
    put_centered(6, colour::yellow, colour::black, "-=  V E L K O R  =-");
    put_centered(8, colour::light_red, colour::black, std::string(50, '\xC4'));
    put_centered(9, colour::light_cyan, colour::black,
                 "An interactive front-end for Pretty Good Privacy");
    put_centered(13, colour::cyan, colour::black,
                 "Encrypt, decrypt, sign and manage your keys from simple menus.");
    put_centered(14, colour::cyan, colour::black,
                 "Press F1 in a menu for help on the highlighted item.");
    put_centered(17, colour::yellow, colour::black, "Velkor v 3.2a \xFE July 1994");
    put_centered(20, colour::light_grey, colour::black,
                 "PGP itself does all the cryptography; Velkor runs it for you.");
    put_centered(21, colour::light_grey, colour::black,
                 "PGP asks for pass phrases itself: Velkor never sees them.");
    // The key itself is dropped; the call only makes the screen wait.
    read_key();
}

}  // namespace app
