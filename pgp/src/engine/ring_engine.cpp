/*
 * Collects signer names from readable keys; for a repeated key ID the first name stays.
 */
#include "engine/ring_engine.hpp"

namespace pgp26 {

SignerNames RingEngine::names() const {
    SignerNames names;
    for (const Key& key : keys_) {
        if (!key.user_ids.empty() && key.readable)
            names.emplace(key.key_id, key.user_ids.front().text);
    }
    return names;
}

}  // namespace pgp26
