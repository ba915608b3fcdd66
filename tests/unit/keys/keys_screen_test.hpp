#pragma once
// The fixture of the key management screens' tests: the headless console
// with a mouse, the widgets' start-up settings, empty settings and key
// data, scripted keys, and a message composition that records what it was
// called with.

#include <optional>
#include <string>

#include "keys/recipient_string.hpp"
#include "support/headless.hpp"
#include "support/key_script.hpp"
#include "support/temp_dir.hpp"

namespace keys_test {

class KeysScreenTest : public velkor_test::HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    velkor_test::KeyScript& keys() { return *script_; }

    // A text of the screen with the blanks at both ends removed, at most up
    // to column 79.
    static std::string value_at(int col, int row, int length = 80);

    velkor_test::TempDir dir;
    int composed = 0;
    std::string composed_for;  // the recipient string it was called with
    keys::ComposeMessage compose = [this] {
        ++composed;
        composed_for = keys::recipient_string().str();
    };

  private:
    std::optional<velkor_test::KeyScript> script_;
};

}  // namespace keys_test
