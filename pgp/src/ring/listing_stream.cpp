#include "ring/listing_stream.hpp"

namespace pgp26 {

namespace {

// Where the last key that may still be incomplete begins: its "pub" (or
// "sec") line; npos when there is none after the start.
std::size_t last_key_start(std::string_view text) {
    const std::size_t pub = text.rfind("\npub:");
    const std::size_t sec = text.rfind("\nsec:");
    std::size_t at = pub == std::string_view::npos ? sec
                     : sec == std::string_view::npos ? pub
                                                     : std::max(pub, sec);
    return at == std::string_view::npos ? at : at + 1;
}

}  // namespace

void KeyStream::feed(std::string_view piece) {
    pending_.append(piece);
    if (!in_keys_) {
        // The head ends where the first key begins.
        std::size_t first = pending_.rfind("pub:", 0) == 0 || pending_.rfind("sec:", 0) == 0
                                ? 0
                                : std::string::npos;
        if (first == std::string::npos) {
            const std::size_t pub = pending_.find("\npub:"), sec = pending_.find("\nsec:");
            const std::size_t at = std::min(pub, sec);
            if (at != std::string::npos) first = at + 1;
        }
        if (first == std::string::npos) return;
        head_ = pending_.substr(0, first);
        pending_.erase(0, first);
        in_keys_ = true;
    }
    const std::size_t last = last_key_start(pending_);
    if (last == std::string::npos || last == 0) return;
    for (Key& key : parse_colon_listing(std::string_view(pending_).substr(0, last)))
        on_key_(std::move(key));
    pending_.erase(0, last);
}

void KeyStream::finish() {
    if (!in_keys_) {
        head_ += pending_;
        pending_.clear();
        return;
    }
    for (Key& key : parse_colon_listing(pending_))
        on_key_(std::move(key));
    pending_.clear();
}

}  // namespace pgp26
