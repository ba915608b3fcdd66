#pragma once
// A set of 8-bit key codes, as the widgets' exit and toggle keys are given.

#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace screen {

class KeySet {
  public:
    KeySet() = default;
    KeySet(std::initializer_list<std::uint8_t> codes) {
        for (std::uint8_t c : codes)
            bits_.set(c);
    }
    [[nodiscard]] bool contains(std::uint8_t code) const { return bits_.test(code); }
    void add(std::uint8_t code) { bits_.set(code); }
    void remove(std::uint8_t code) { bits_.reset(code); }
    [[nodiscard]] bool empty() const { return bits_.none(); }
    friend bool operator==(const KeySet&, const KeySet&) = default;

  private:
    std::bitset<256> bits_;
};

}  // namespace screen
