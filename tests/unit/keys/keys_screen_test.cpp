#include "keys_screen_test.hpp"

#include <algorithm>

#include "codec/text.hpp"
#include "keys/key_browser_state.hpp"
#include "keys/key_data.hpp"
#include "pgp_runner/settings.hpp"
#include "screen/display.hpp"
#include "screen/input_widgets.hpp"
#include "screen/prepare_display.hpp"
#include "screen/snapshots.hpp"
#include "screen/tag_list.hpp"

namespace keys_test {

void KeysScreenTest::SetUp() {
    HeadlessTest::SetUp();
    term().set_mouse(true);
    screen::prepare_display();
    screen::choose_help_colours();
    screen::reset_input_settings();
    screen::reset_tag_list_settings();
    screen::discard_all_screens();
    pgp_runner::settings() = pgp_runner::Settings{};
    keys::key_browser_state() = keys::KeyBrowserState{};
    keys::free_key_lists();
    script_.emplace(term());
}

void KeysScreenTest::TearDown() {
    keys::free_key_lists();
    screen::discard_all_screens();
    pgp_runner::settings() = pgp_runner::Settings{};
    HeadlessTest::TearDown();
}

std::string KeysScreenTest::value_at(int col, int row, int length) {
    return codec::trimmed(text_at(col, row, std::min(length, 80 - col)));
}

}  // namespace keys_test
