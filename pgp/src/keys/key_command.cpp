/*
 * Finds the key a command is aimed at and words the failures that the key commands have in common.
 * load_target checks the arguments, reads the ring through read_ring and only then searches the
 * loaded keys.
 */
#include "keys/key_command.hpp"

#include "files/reading.hpp"
#include "ring/keyring.hpp"

namespace pgp26 {

void say_key_not_found(const Session& session, const std::string& ring) {
    session.say("\n\aKey not found in key ring '" + ring + "'.\n");
}

int command_error(const Session& session, const char* what, int code) {
    session.say(std::string("\n\a") + what + " ");
    return session.fail(code);
}

bool read_ring(Session& session, RingEngine& engine) {
    if (!readable_file(engine.ring())) {
        session.say("\n\aCan't open key ring file '" + engine.ring() + "'\n");
        return false;
    }
    return engine.load();
}

EarlyExit load_target(Session& session, RingEngine& engine, KeyTarget& target,
                      bool include_disabled, int error_code) {
    const auto& plain = session.line.plain;
    if (plain.empty()) {
        session.say("\aInvalid arguments.\n");
        return session.fail(exit_code::invalid_arguments);
    }
    target.search = plain[0];
    if (!read_ring(session, engine)) return session.fail(error_code);
    const Key* key = find_key(engine.keys(), target.search, include_disabled);
    // The index is the distance from the first element, so find_key must return a pointer into
    // this same vector. No match leaves the index unset and is not an error here: the caller
    // reports it.
    if (key != nullptr) target.index = static_cast<KeyIndex>(key - engine.keys().data());
    return {};
}

std::size_t matching_user_id_index(const Key& key, const std::string& search) {
    for (std::size_t i = 0; i < key.user_ids.size(); ++i) {
        if (user_id_matches(key, key.user_ids[i], search)) return i;
    }
    // Zero also stands for no match and for a key without user IDs, so callers must check that
    // user_ids is not empty before using it as an index.
    return 0;
}

std::string first_user_id(const Key& key) {
    return key.user_ids.empty() ? std::string() : key.user_ids.front().text;
}

}  // namespace pgp26
