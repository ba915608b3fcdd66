#include "dispatch.hpp"

#include <memory>

#include "cli/exit_codes.hpp"
#include "files/names.hpp"
#include "gnupg/gnupg_ring.hpp"
#include "keys/commands.hpp"
#include "keys/listings.hpp"
#include "messages/messages.hpp"
#include "openpgp/ring_kind.hpp"
#include "pgp2/messages.hpp"
#include "pgp2/pgp2_engine.hpp"
#include "pgp2/weak_algorithms.hpp"
#include "ring/keyring.hpp"

namespace pgp26 {

namespace {

int invalid_arguments(const Session& session) {
    session.say("\aInvalid arguments.\n");
    return session.fail(exit_code::invalid_arguments);
}

std::string add_command_ring(const Session& session) {
    const auto& plain = session.line.plain;
    if (plain.size() < 2) return session.default_ring;
    std::string ring = plain[1];
    if (!has_pgp_extension(ring) && !file_exists(ring)) ring += ".pgp";
    return ring;
}

// The ring the command line's key command works on.
std::string key_command_ring(const Session& session) {
    switch (session.line.key_command) {
        case 'v':
            return listing_request(session, RingCompletion::add_pgp).ring;
        case 'c':
            return listing_request(session, RingCompletion::none).ring;
        case 'a':
            return add_command_ring(session);
        case 'x':
            return ring_argument(session, 2, RingCompletion::add_pgp);
        case 'r':
        case 'e':
        case 's':
        case 'd':
            return ring_argument(session, 1, RingCompletion::add_pgp);
        default:
            return session.default_ring;
    }
}

// The key file a command brings in: -ka's, or a key file given as a message.
std::string incoming_key_file(const Session& session) {
    const CommandLine& line = session.line;
    if (line.plain.empty()) return {};
    if (line.key_mode) {
        if (line.key_command != 'a') return {};
        const std::string& file = line.plain[0];
        return !file_exists(file) && file_exists(file + ".pgp") ? file + ".pgp" : file;
    }
    if (line.has('e') || line.has('s') || line.has('c')) return {};
    auto input = find_input_file(line.plain[0]);
    return input ? *input : std::string();
}

// The engine is chosen here, once: a PGP 2.x ring is carried out as PGP
// 2.x keeps it (pgp2/), any other by gpg 2.2 (gnupg/). PGP 2.x keys coming
// in go to the PGP 2.x engine too: into a ring that is empty or not there
// yet they make it a PGP 2.x ring, and into a GnuPG ring it says why not.
std::unique_ptr<RingEngine> choose_engine(Session& session, const std::string& ring) {
    std::string key_file = incoming_key_file(session);
    bool pgp2_keys = !key_file.empty() && openpgp::is_pgp2_key_file(key_file);
    if (openpgp::is_pgp2_ring(ring) || pgp2_keys) {
        pgp2::warn_weak_algorithms(session);
        return std::make_unique<pgp2::Pgp2Engine>(session, ring);
    }
    return std::make_unique<GnupgRing>(session, ring);
}

int key_command(Session& session) {
    const CommandLine& line = session.line;
    bool filter = line.has('f');
    bool interactive_only = line.key_command == 'g' || line.key_command == 'e' ||
                            line.key_command == 'd' || (line.key_command == 'r' && line.has('s'));
    if (interactive_only && (session.batch() || filter)) return invalid_arguments(session);
    std::unique_ptr<RingEngine> engine = choose_engine(session, key_command_ring(session));
    switch (line.key_command) {
        case 'v':
            return view_keys(session, *engine);
        case 'c':
            return check_keys(session, *engine);
        case 'g':
            return generate_key(session, *engine);
        case 'a':
            return add_keys(session, *engine);
        case 'r':
            return line.has('s') ? remove_signatures(session, *engine)
                                 : remove_key(session, *engine);
        case 'x':
            return extract_key(session, *engine);
        case 'e':
            return edit_key(session, *engine);
        case 's':
            return sign_key(session, *engine);
        case 'd':
            return disable_key(session, *engine);
        default:
            return invalid_arguments(session);
    }
}

}  // namespace

int run_command(Session& session) {
    if (session.line.key_mode) return key_command(session);
    if (pgp2::pgp2_message_run(session)) pgp2::warn_weak_algorithms(session);
    std::unique_ptr<RingEngine> engine = choose_engine(session, session.default_ring);
    return message_command(session, *engine);
}

}  // namespace pgp26
