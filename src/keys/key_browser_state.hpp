#pragma once
// What the key browser keeps between its list runs.

namespace keys {

struct KeyBrowserState {
    int current = 1;        // the entry whose details are shown and that F2 acts on
    bool quit = false;      // set by Esc: the browser ends
    bool regather = false;  // the ring changed or was switched: the next refresh lists it anew
};

// The one state of the run.
KeyBrowserState& key_browser_state();

}  // namespace keys
