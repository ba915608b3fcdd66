/*
 * Tells whether a run works on PGP 2.x data, and loads the default ring for the message commands.
 * The loader turns each readable block into a key and then indexes the finished list, so a key's
 * place there can differ from its block's place in the ring file. A ring that cannot be read comes
 * back with an error text and no keys.
 */
#include "pgp2/messages.hpp"

#include "files/names.hpp"
#include "openpgp/pgp2_message.hpp"
#include "openpgp/ring_kind.hpp"
#include "pgp2/ring_file.hpp"
#include "pgp2/ring_keys.hpp"
#include "ring/keyring.hpp"

namespace pgp26::pgp2 {

bool pgp2_message_run(const Session& session) {
    if (openpgp::is_pgp2_ring(session.default_ring)) return true;
    const CommandLine& line = session.line;
    if (line.has('e') || line.has('s') || line.has('c') || line.plain.empty()) return false;
    auto input = find_input_file(line.plain[0]);
    return input && openpgp::is_pgp2_message(*input, secret_ring_name(session));
}

MessageRing load_message_ring(const Session& session) {
    MessageRing ring;
    ring.path = session.default_ring;
    auto loaded = load_ring(session, ring.path);
    if (!loaded) {
        ring.error = "pgp: cannot read the key ring '" + ring.path + "'";
        return ring;
    }
    auto prints = fingerprints(session, ring.path);
    for (const KeyBlock& block : loaded->file.keys) {
        if (!block.facts.readable) continue;
        Key key = key_of(block, loaded->secret_ids);
        auto print = prints.find(key.key_id);
        key.fingerprint = print != prints.end() ? print->second : "0x" + long_id(key.key_id);
        ring.keys.push_back(std::move(key));
    }
    for (std::size_t i = 0; i < ring.keys.size(); ++i) {
        ring.by_id.emplace(ring.keys[i].key_id, i);
        const std::string& print = ring.keys[i].fingerprint;
        // A PGP 2.x fingerprint has 32 hex digits; the fallback of "0x" and 16 digits is 18 long
        // and gets no second entry. If an ID comes twice, emplace keeps the first key.
        if (print.size() == 32) ring.by_id.emplace(parse_key_id(print), i);
    }
    ring.ok = true;
    return ring;
}

}  // namespace pgp26::pgp2
