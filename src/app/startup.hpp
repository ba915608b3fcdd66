#pragma once
// The program's entry and its orderly end.

#include <string>
#include <vector>

namespace app {

// The preparation before the command line is looked at: the display, the
// mouse, the snapshot slots, the start-up display state and the widget
// settings' start-up values.
void prepare();

// Draws the title screen and waits for one key or mouse action.
void show_title_screen();

// The key ring check of the interactive start-up: true when the public key
// ring file exists, or when it does not and the user chose to create a key
// pair (PGP has then run for it, whatever it achieved; `created` is then
// set).
bool key_ring_found_or_created(bool* created = nullptr);

// The interactive run, from the key listings to the restored screen. After
// the key pair offer made a key (`key_pair_made`) it first offers that key
// as the user's MyName.
void run_interactive(bool key_pair_made = false);

// Runs the program for the given command-line arguments (without the
// program's name) and returns the exit code.
int velkor_main(const std::vector<std::string>& args);

}  // namespace app
