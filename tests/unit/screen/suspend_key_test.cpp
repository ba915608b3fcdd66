// Ctrl-Z wherever a screen waits for a key: the program stops as the
// terminal's Ctrl-Z would stop it (the headless console counts the stops),
// and the key is no key of the screen: the screen goes on as if it had
// not been typed.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "codec/fixed_text.hpp"
#include "screen/file_chooser.hpp"
#include "screen/input_widgets.hpp"
#include "screen/keys.hpp"
#include "screen/menu_box.hpp"
#include "screen/prepare_display.hpp"
#include "screen/tag_list.hpp"
#include "screen/text_viewer.hpp"
#include "support/headless.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace screen;

// Control codes number the letters from A = 1, so Z is 26.
constexpr std::uint8_t ctrl_z = 26;

class SuspendKeyTest : public velkor_test::HeadlessTest {
  protected:
    // gtest calls this once and the loop below calls it again for each case, so it must bear
    // repeating. dir is a member and is not renewed here, so the letter written before the loop is
    // still there for the viewer and the chooser.
    void SetUp() override {
        HeadlessTest::SetUp();
        term().set_mouse(true);
        prepare_display();
        reset_input_settings();
        reset_tag_list_settings();
    }
    velkor_test::TempDir dir;
};

TEST_F(SuspendKeyTest, CtrlZStopsTheProgramWhereverAKeyIsAwaitedAndIsNoKeyThere) {
    const std::string file = dir.write("letter.txt", "Dear Anna,\n").string();
    struct Case {
        const char* where;
        std::vector<std::uint8_t> after;  // typed after the Ctrl-Z
        // Cases whose screen reports nothing simply return true; for them the checks on stops and
        // leftover keys carry the proof.
        std::function<bool()> run;        // true when the screen ended as the keys say
    };
    const std::vector<Case> cases = {
        {"read_key", {'x'}, [] { return read_key() == 'x'; }},
        {"wait_key_or_click", {'x'}, [] {
             // If Ctrl-Z ended this wait, the x would stay in the script and scripted_left would
             // be 1.
             wait_key_or_click();
             return true;
         }},
        {"wait_key_or_timeout", {'x'}, [] {
             wait_key_or_timeout(20000);
             return true;
         }},
        {"menu", {key::enter}, [] {
             MenuDefinition m;
             menu_defaults(m);
             m.items[0] = "  One";
             m.items[1] = "  Two";
             m.item_count = 2;
             // exit_code starts at -1, which the menu must replace with 0, and choice at 2, so a
             // Ctrl-Z that moved the highlight would show up.
             int choice = 2, exit_code = -1;
             menu_box(m, false, choice, exit_code);
             return choice == 2 && exit_code == 0;
         }},
        {"tag list", {key::space, key::enter}, [] {
             tag_list(std::vector<std::string>{"one", "two"}, 2);
             // Marks are indexed by item number from 1, so tags[1] belongs to "one", marked by the
             // space.
             return tag_list_settings().tags[1] && tag_list_settings().last_key == key::enter;
         }},
        {"text field", {'a', key::enter}, [] {
             codec::Text text = "";
             input_line(10, 12, 8, "Name: ", 1, text);
             return text == "a";
         }},
        {"Y/N question", {key::enter}, [] {
             // The answer starts as yes, and Enter alone must keep it.
             bool answer = true;
             yes_no_prompt(10, 12, "Go on? ", 1, answer);
             return answer && input_settings().last_key == key::enter;
         }},
        {"viewer", {key::esc}, [&] {
             text_viewer(file);
             return true;
         }},
        {"file chooser", {key::esc}, [&] {
             return file_chooser(dir.str(), "*.*", 32, " Choose a File ").empty();
         }},
    };
    for (const Case& c : cases) {
        // The check for exactly one stop needs fresh counters in each case.
        SetUp();
        // Queued first, so the screen meets it at its first wait for a key.
        term().push_char(ctrl_z);
        for (const std::uint8_t k : c.after)
            term().push_char(k);
        EXPECT_TRUE(c.run()) << c.where << "\n" << dump();
        EXPECT_EQ(term().suspends, 1) << c.where;
        EXPECT_EQ(term().scripted_left(), 0U) << c.where;
        EXPECT_EQ(term().beeps, 0) << c.where;
    }
}

}  // namespace
