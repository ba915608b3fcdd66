#pragma once
// Scripts key codes as read_key delivers them: ordinary characters, extended
// keys by their code, and the mouse codes 128 to 133 as pointer moves and
// button presses (the console's mouse must be present for those).

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/headless_backend.hpp"

namespace velkor_test {

class KeyScript {
  public:
    explicit KeyScript(platform::HeadlessBackend& term) : term_(term) {}

    // An ordinary character (extended_key false).
    void type(std::uint8_t ch, std::int64_t delay_ms = 0) { term_.push_char(ch, delay_ms); }
    void type(std::string_view text);
    // A code from 128 up: the mouse codes 128..133, or an extended key.
    void press(std::uint8_t code, std::int64_t delay_ms = 0);
    // Codes below 128 are typed, the others pressed.
    void keys(std::initializer_list<std::uint8_t> codes);

  private:
    void pointer_at(int col, int row, bool left, bool right, std::int64_t delay_ms);

    platform::HeadlessBackend& term_;
    bool pointer_known_ = false;
    int col_ = 40;
    int row_ = 13;
};

}  // namespace velkor_test
