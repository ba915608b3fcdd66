#pragma once
// What a find in a list of keys looks through: for each key of the ring, in
// list order, its user ID, e-mail address and key ID, and its fingerprint
// with the blanks left out, in small letters, kept in one block so that a
// search runs through memory in order. The texts are the screen's cells (a
// UTF-8 user ID as its CP437 characters), as the typed text is.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keyring/key_ring.hpp"

namespace keys {

class KeyFinder {
  public:
    explicit KeyFinder(const keyring::KeyRing& ring);

    [[nodiscard]] int count() const { return static_cast<int>(starts_.size()) - 1; }

    // True when the key (1..count) matches the text: its user ID, e-mail
    // address or key ID contains it, or its fingerprint contains it with
    // the blanks left out, without regard to case. A text that begins with
    // "0x" also matches a key ID or fingerprint that contains the rest.
    // An empty text matches nothing.
    [[nodiscard]] bool matches(int key, std::string_view text) const;

    // The first key that matches, looking from `start` (1..count) to the
    // end and then from the first on, up to the key before `start`; 0 when
    // none does.
    [[nodiscard]] int find_from(int start, std::string_view text) const;
    // The same over a list that shows the keys order[0], order[1], ...:
    // positions in it (from 1) in place of key numbers.
    [[nodiscard]] int find_from(int start, std::string_view text, std::span<const int> order) const;

  private:
    struct Needles {
        std::string text;       // in small letters
        std::string no_blanks;  // the same without blanks, for fingerprints
        std::string hex;        // after a leading "0x", for key IDs and fingerprints
    };
    static Needles needles_for(std::string_view text);
    [[nodiscard]] bool matches(int key, const Needles& n) const;

    // Key i's part of text_ runs from starts_[i - 1] to starts_[i]: its
    // user ID, e-mail address and key ID, each ended by '\n', then its
    // fingerprint, which begins at fingerprint_at_[i - 1].
    std::string text_;
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> fingerprint_at_;
};

}  // namespace keys
