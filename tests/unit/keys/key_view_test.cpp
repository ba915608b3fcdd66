// The key browser's order (F7) and filter (F8): which keys each shows and
// how they are ordered, and the browser with them: the list's top edge,
// marks on keys the list does not show, F3, find and the details panel.

#include "keys/key_view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/key_browser.hpp"
#include "keys/key_browser_state.hpp"
#include "keys/key_data.hpp"
#include "keys/user_id_list.hpp"
#include "keys_screen_test.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/headless_backend.hpp"
#include "screen/keys.hpp"
#include "screen/tag_list.hpp"
#include "test_ring.hpp"

namespace {

using namespace screen;
using keys::KeyFilter;
using keys::KeyOrder;
using keys_test::fingerprint_for;
using keys_test::TestKey;

// Four keys that every order ranks differently: the user's own key (zeta,
// certifying itself and Élodie), a revoked key without a date, a disabled
// key certified by a key not on the ring.
std::vector<TestKey> ring_of_four() {
    TestKey zeta{"zeta Young <z@x>", "30000003", fingerprint_for(1),
                 "ultimate",         "complete", {{"ultimate", "zeta Young <z@x>"}}};
    zeta.created = "1996/01/01";
    zeta.own = true;
    TestKey elodie{
        "Élodie Brun <elodie@x>",          "10000001", fingerprint_for(2), "marginal", "marginal",
        {{"ultimate", "zeta Young <z@x>"}}};
    elodie.created = "1994/05/05";
    TestKey adam{
        "adam Smith <a@x>", "20000002", fingerprint_for(3), "undefined", "undefined", {}, true};
    adam.created = "";
    TestKey bob{"Bob Stone <b@x>",
                "0A000004",
                fingerprint_for(4),
                "complete",
                "complete",
                {{"undefined", "(KeyID: 12345678)"}},
                false,
                true};
    bob.created = "1990/12/31";
    return {zeta, elodie, adam, bob};
}

class KeyViewTest : public keys_test::KeysScreenTest {
  protected:
    void SetUp() override {
        KeysScreenTest::SetUp();
        keys_test::use_keys(ring_of_four());
        keys::build_user_id_list();
    }
    static std::vector<int> view(KeyOrder order, KeyFilter filter) {
        return keys::make_key_view(keys::key_data(), keys::user_id_list(), order, filter);
    }
    void run_until_it_waits() {
        EXPECT_THROW(keys::key_browser(compose), platform::ScriptExhausted);
    }
    // The names of the list's rows 2 to 5 (as many as it shows).
    static std::vector<std::string> listed() {
        std::vector<std::string> names;
        for (int row = 2; row <= 5 && char_at(1, row) == 179; ++row)
            names.push_back(value_at(5, row, 12));
        return names;
    }
};

TEST_F(KeyViewTest, EachOrderAndFilter) {
    struct Case {
        KeyOrder order;
        KeyFilter filter;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {KeyOrder::ring, KeyFilter::all, {1, 2, 3, 4}},
        // without regard to case or accent: adam, Bob, Élodie, zeta
        {KeyOrder::name, KeyFilter::all, {3, 4, 2, 1}},
        {KeyOrder::key_id, KeyFilter::all, {4, 2, 3, 1}},
        // oldest first, the key without a date last
        {KeyOrder::created, KeyFilter::all, {4, 2, 1, 3}},
        // complete (in ring order), marginal, undefined
        {KeyOrder::validity, KeyFilter::all, {1, 4, 2, 3}},
        {KeyOrder::ring, KeyFilter::mine, {1}},
        {KeyOrder::ring, KeyFilter::valid, {1, 4}},
        // zeta certifies itself and Élodie; Bob's signer is not the user
        {KeyOrder::ring, KeyFilter::not_certified, {3, 4}},
        {KeyOrder::ring, KeyFilter::revoked_or_disabled, {3, 4}},
        {KeyOrder::name, KeyFilter::valid, {4, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view(c.order, c.filter), c.keys)
            << keys::view_title(c.order, c.filter) << static_cast<int>(c.order);
}

TEST_F(KeyViewTest, TheCyclesAndTheirNames) {
    std::vector<std::string> titles;
    KeyOrder order = KeyOrder::ring;
    for (int i = 0; i < 5; ++i) {
        order = keys::next_order(order);
        titles.push_back(keys::view_title(order, KeyFilter::all));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{" by name ", " by key ID ", " by date ",
                                                " by validity ", ""}));
    titles.clear();
    KeyFilter filter = KeyFilter::all;
    for (int i = 0; i < 5; ++i) {
        filter = keys::next_filter(filter);
        titles.push_back(keys::view_title(KeyOrder::key_id, filter));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{" by key ID, my keys ", " by key ID, valid ",
                                                " by key ID, not certified by me ",
                                                " by key ID, revoked/disabled ", " by key ID "}));
}

// F7 orders the list anew, named in its top edge; the highlight stays on
// its key and the details panel shows it.
TEST_F(KeyViewTest, F7OrdersTheListAndTheTopEdgeSaysHow) {
    keys().keys({key::down, key::f7});
    run_until_it_waits();
    EXPECT_EQ(listed(), (std::vector<std::string>{"adam Smith", "Bob Stone", "\x90lodie Brun",
                                                  "zeta Young"}));
    EXPECT_EQ(text_at(3, 1, 9), " by name ");
    EXPECT_EQ(attr_at(3, 1), 0x1E) << "in the frame's colours";
    EXPECT_EQ(char_at(2, 1), 196);
    EXPECT_EQ(char_at(2, 4), 16) << "Élodie, highlighted before, now the third entry";
    EXPECT_EQ(value_at(16, 9), "\x90lodie Brun");
    EXPECT_EQ(keys::key_browser_state().current, 2);

    // A move shows the key of the entry moved to; the fifth F7 is ring order.
    SetUp();
    // By key ID zeta is last; Up goes to adam.
    keys().keys({key::f7, key::f7, key::up, key::f7, key::f7, key::f7});
    run_until_it_waits();
    EXPECT_EQ(value_at(16, 9), "adam Smith");
    EXPECT_EQ(char_at(3, 1), 196) << "ring order: nothing in the edge";
    EXPECT_EQ(listed(), (std::vector<std::string>{"zeta Young", "\x90lodie Brun", "adam Smith",
                                                  "Bob Stone"}));
    EXPECT_EQ(char_at(2, 4), 16);
}

// F8 filters; marks stay on the keys the list no longer shows, the bottom
// row counts them, and F3 composes to every marked key.
TEST_F(KeyViewTest, F8FiltersAndMarksStayOnHiddenKeys) {
    keys().keys({' ', key::down, ' ', key::f8});
    run_until_it_waits();
    EXPECT_EQ(listed(), (std::vector<std::string>{"zeta Young"}));
    EXPECT_EQ(text_at(3, 1, 9), " my keys ");
    EXPECT_EQ(char_at(3, 2), 251) << "zeta's mark";
    EXPECT_EQ(value_at(16, 9), "zeta Young");
    const std::string bottom = value_at(1, 25);
    EXPECT_EQ(bottom.substr(0, 18), "2 marked, 1 hidden") << bottom;
    EXPECT_EQ(attr_at(40, 25) & 0x0F, 12);

    // F3 composes to both, in ring order; back at all keys the marks show.
    SetUp();
    keys().keys({key::down, ' ', key::up, ' ', key::f8, key::f3});
    run_until_it_waits();
    EXPECT_EQ(composed_for, "0x30000003 0x10000001 ");

    SetUp();
    keys().keys({key::down, ' ', key::f8, key::f8, key::f8, key::f8, key::f8});
    run_until_it_waits();
    EXPECT_EQ(char_at(3, 3), 251) << "Élodie's mark is back in view";
    EXPECT_EQ(value_at(1, 25),
              "Spacebar to checkmark UserID - Arrow or mouse to view keys - ESC to quit");

    // Taking the last shown mark off leaves the hidden count.
    SetUp();
    keys().keys({key::down, ' ', key::up, ' ', key::f8, ' '});
    run_until_it_waits();
    EXPECT_EQ(value_at(1, 25).substr(0, 18), "1 marked, 1 hidden");
}

// Find looks through the keys the list shows, in its order.
TEST_F(KeyViewTest, FindWithAFilterOn) {
    // valid keys: zeta and Bob; Bob is the second entry
    keys().keys({key::f8, key::f8, '/', 'b', 'o', key::enter});
    run_until_it_waits();
    EXPECT_EQ(listed(), (std::vector<std::string>{"zeta Young", "Bob Stone"}));
    EXPECT_EQ(value_at(16, 9), "Bob Stone");
    EXPECT_EQ(char_at(2, 3), 16);
    // Élodie is not shown: not found, the highlight stays.
    SetUp();
    keys().keys({key::f8, key::f8, '/', 'e', 'l', 'o'});
    run_until_it_waits();
    EXPECT_NE(value_at(1, 25).find("not found"), std::string::npos) << value_at(1, 25);
    EXPECT_EQ(value_at(16, 9), "zeta Young");
}

// A filter that shows no key: an empty list, a word in the panel, and the
// keys that need no key still work.
TEST_F(KeyViewTest, AFilterThatShowsNoKey) {
    keys_test::use_keys({ring_of_four()[1]});
    keys().keys({key::f8});
    run_until_it_waits();
    EXPECT_EQ(char_at(1, 3), 192) << "a frame one row high";
    EXPECT_EQ(keys::key_browser_state().current, 0);
    EXPECT_EQ(value_at(16, 9), "No key of this ring passes the filter (F8 changes it).");
    SetUp();
    keys_test::use_keys({ring_of_four()[1]});
    keys().keys({key::f8, key::f8, key::f8, key::f8, key::f8});
    run_until_it_waits();
    EXPECT_EQ(value_at(16, 9), "\x90lodie Brun");
}

}  // namespace
