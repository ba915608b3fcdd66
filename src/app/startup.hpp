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

// The interactive run, from the key listings to the restored screen.
void run_interactive();

// Runs the program for the given command-line arguments (without the
// program's name) and returns the exit code.
int velkor_main(const std::vector<std::string>& args);

}  // namespace app
