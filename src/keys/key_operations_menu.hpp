#pragma once
// F2 in the key browser: a menu of six PGP commands on the current key and
// Quit, with F1 help for each item.

#include <cstdint>
#include <string_view>

#include "platform/fixed_text.hpp"

namespace keys {

// The key the operations act on.
struct SelectedKey {
    std::string_view user_id;  // as listed, with its address
    std::string_view key_id;
};

// The menu's items, 1 to 7.
namespace key_operation {
constexpr int remove = 1, extract = 2, edit_trust = 3, certify = 4, remove_signatures = 5,
              disable = 6, quit = 7;
}

// Shows the menu and runs the chosen operation on `key`.
void key_operations_menu(const SelectedKey& key);
// The menu's key callback: F1 shows the highlighted item's help.
void key_operations_help(std::uint8_t& key, int item, int& exit_code);
// Runs operation 1..6 on `key`. Those that change what the browser shows
// (remove, trust, certify, remove signatures) end the browser's list and
// ask for a fresh listing of the ring; the others put back the browser's
// screen as it was (snapshot 9).
void run_key_operation(int choice, const SelectedKey& key);

// "File name to extract key to: "; false when the user left with Esc or
// typed nothing. The name may be a whole path.
bool ask_extract_file_name(platform::PathText& name);

}  // namespace keys
