// gpg's colon listing read as it comes: each key is handed over once its
// records are all there, so that a listing of the whole ring is never held
// whole, as text or as records.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bridge/colons.hpp"

namespace pgp26 {

class KeyStream {
  public:
    explicit KeyStream(std::function<void(Key&&)> on_key) : on_key_(std::move(on_key)) {}
    // Feeds the next piece of gpg's output.
    void feed(std::string_view piece);
    // The end of the output: the last key.
    void finish();
    // The text before the first key (gpg's "tru" record).
    const std::string& head() const { return head_; }

  private:
    std::function<void(Key&&)> on_key_;
    std::string pending_;
    std::string head_;
    bool in_keys_ = false;
};

}  // namespace pgp26
