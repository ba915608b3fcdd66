// -krs: signatures of the matching user ID out of the ring, each asked about.
#include "cli/exit_codes.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

int remove_signatures(Session& session, RingEngine& engine) {
    KeyTarget t;
    if (auto exit = load_target(session, engine, t, false, exit_code::signature_removal))
        return *exit;
    session.say("\nRemoving signatures from userid '" + t.search + "' in key ring '" +
                engine.ring() + "'\n");
    if (!t.index) {
        say_key_not_found(session, engine.ring());
        return exit_code::ok;
    }
    // A reference into the engine's keys. It is last read before engine.remove_signatures changes
    // the ring, and code added after that call should not rely on it.
    const Key& key = engine.keys()[*t.index];
    session.say(show_key_block(key));
    std::size_t user_id = matching_user_id_index(key, t.search);
    std::vector<Signature> sigs;
    // matching_user_id_index gives 0 for a key without user IDs too, so the engine is asked only
    // when there is one to point at.
    if (!key.user_ids.empty()) sigs = engine.signatures(*t.index, user_id);
    if (sigs.empty()) {
        session.say("\nKey has no signatures to remove.\n");
        return exit_code::ok;
    }
    SignerNames names = engine.names();
    session.say("\nKey has " + std::to_string(sigs.size()) + " signature(s):\n");
    // Holds positions in `sigs`: a yes to the first and third gives 0 and 2. They go to the engine
    // in one call, because removing signatures one by one could shift the positions still to come.
    std::vector<std::size_t> chosen;
    for (std::size_t s = 0; s < sigs.size(); ++s) {
        auto name = names.find(sigs[s].signer);
        session.say("sig      " + short_key_id(sigs[s].signer) + std::string(15, ' ') +
                    (name != names.end() ? name->second : std::string(unknown_signator)) + "\n");
        if (session.console->ask_yes_no("Remove this signature (y/N)? ", false)) chosen.push_back(s);
    }
    if (chosen.empty()) {
        session.say("\nNo key signatures removed.\n");
        return exit_code::ok;
    }
    // A failed removal skips the save, and both failures return the same code.
    if (!engine.remove_signatures(*t.index, user_id, chosen) || !engine.save(true))
        return session.fail(exit_code::signature_removal);
    session.say("\n" + std::to_string(chosen.size()) + " key signature(s) removed.\n");
    return exit_code::ok;
}

}  // namespace pgp26
