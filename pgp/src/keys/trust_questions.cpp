/*
 * Runs a loop that reads the engine's key list afresh on each pass, because an owner-trust answer
 * can change which keys are valid, and restarts the search from the last key each time.
 */
#include "keys/trust_questions.hpp"

#include <set>

#include "keys/key_command.hpp"
#include "keys/key_words.hpp"

namespace pgp26 {

bool may_be_asked_about(const Key& key) {
    bool valid = key.validity == 'f' || key.validity == 'u';
    return valid && key.owner_trust == '-' && !key.has_secret && !key.revoked && key.readable;
}

void ask_about_new_introducers(Session& session, RingEngine& engine) {
    engine.update_trust();
    if (session.batch()) return;
    std::set<std::uint64_t> asked;
    for (;;) {
        const std::vector<Key>& keys = engine.keys();
        std::optional<KeyIndex> next;
        for (KeyIndex i = keys.size(); i-- > 0;) {
            if (may_be_asked_about(keys[i]) && asked.count(keys[i].key_id) == 0) {
                next = i;
                break;
            }
        }
        if (!next) return;
        // Recorded before the question is put, so a key whose answer gives no trust value is not
        // picked again and the loop comes to an end.
        asked.insert(keys[*next].key_id);
        std::string answer = session.console->ask(owner_trust_question(first_user_id(keys[*next])));
        if (auto trust = owner_trust_answer(answer)) {
            if (engine.set_owner_trust(*next, *trust)) engine.update_trust();
        }
    }
}

}  // namespace pgp26
