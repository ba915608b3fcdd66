#include "dispatch.hpp"

#include <cstdio>

#include "cli/exit_codes.hpp"
#include "keys/commands.hpp"
#include "keys/listings.hpp"
#include "messages/messages.hpp"
#include "pgp2/encrypt.hpp"
#include "pgp2/key_commands.hpp"
#include "pgp2/key_file.hpp"
#include "pgp2/messages.hpp"
#include "pgp2/ring_file.hpp"
#include "pgp2/weak_algorithms.hpp"

namespace pgp26 {

namespace {

int invalid_arguments(const Session& session) {
    session.say("\aInvalid arguments.\n");
    return session.fail(exit_code::invalid_arguments);
}

// What the message commands do for PGP 2.x data.
const Pgp2Ways pgp2_message_ways = {pgp2::load_message_ring, pgp2::message_home,
                                    pgp2::is_pgp2_key_file, pgp2::key_file_contents,
                                    pgp2::make_product};

int key_command(Session& session) {
    const CommandLine& line = session.line;
    bool filter = line.has('f');
    bool interactive_only = line.key_command == 'g' || line.key_command == 'e' ||
                            line.key_command == 'd' || (line.key_command == 'r' && line.has('s'));
    if (interactive_only && (session.batch() || filter)) return invalid_arguments(session);
    // A PGP 2.x ring is carried out by gpg1, in a way that keeps it PGP's.
    if (auto ring = pgp2::key_command_ring(session)) return pgp2::key_command(session, *ring);
    switch (line.key_command) {
        case 'v':
            return view_keys(session);
        case 'c':
            return check_keys(session);
        case 'g':
            return generate_key(session);
        case 'a':
            return add_keys(session);
        case 'r':
            return line.has('s') ? remove_signatures(session) : remove_key(session);
        case 'x':
            return extract_key(session);
        case 'e':
            return edit_key(session);
        case 's':
            return sign_key(session);
        case 'd':
            return disable_key(session);
        default:
            return invalid_arguments(session);
    }
}

}  // namespace

int run_command(Session& session) {
    if (session.line.key_mode) return key_command(session);
    if (pgp2::pgp2_message_run(session)) pgp2::warn_weak_algorithms(session);
    return message_command(session, pgp2_message_ways);
}

}  // namespace pgp26
