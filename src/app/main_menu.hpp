#pragma once
// The main menu: the program's main loop, shown again after every action
// until the user quits.

#include <cstdint>

namespace app {

// Shows the menu and runs the chosen actions until Quit is chosen.
void main_menu();

// The menu's key callback: F1 explains the highlighted item in a help box
// (F2 will open a text file in the viewer). Changes neither the key nor the
// exit code.
void main_menu_key(std::uint8_t& key, int item, int& exit_code);

}  // namespace app
