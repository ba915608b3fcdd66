/*
 * One function-local static, built at the first call, serves every caller.
 */
#include "keys/key_browser_state.hpp"

namespace keys {

KeyBrowserState& key_browser_state() {
    static KeyBrowserState instance;
    return instance;
}

}  // namespace keys
