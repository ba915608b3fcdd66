#pragma once
// What the key browser keeps between its list runs.

#include <vector>

#include "keys/key_view.hpp"

namespace keys {

struct KeyBrowserState {
    int current = 1;    // the key (its number in the key list) whose details are shown and that F2
                        // acts on; 0 when the list shows none
    bool quit = false;  // set by Esc: the browser ends
    bool regather = false;  // the ring changed or was switched: the next refresh lists it anew
    // F7 and F8: the list's order and filter. They stay for the rest of the
    // run, through every listing of the ring.
    KeyOrder order = KeyOrder::ring;
    KeyFilter filter = KeyFilter::all;
    // Set when the list is to show the keys anew (another order or filter,
    // another size of the terminal) without listing the ring again.
    bool relist = false;
    // The check marks by key number (marks[n] for key n), whether the list
    // shows the key or not; kept while the list runs again.
    std::vector<bool> marks;
};

// The one state of the run.
KeyBrowserState& key_browser_state();

}  // namespace keys
