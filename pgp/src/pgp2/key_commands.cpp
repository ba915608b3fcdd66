/*
 * Decides whether a key command belongs to the PGP 2.x code and, if so, carries it out.
 * key_command_ring turns the command letter and its arguments into a ring name, and returns it
 * only when the command is to run here. key_command then switches on the same letter and passes
 * that name on. The two listings are the exception: they build their request from the session a
 * second time and ignore the name passed in.
 */
#include "pgp2/key_commands.hpp"

#include "cli/exit_codes.hpp"
#include "files/names.hpp"
#include "keys/listings.hpp"
#include "pgp2/listings.hpp"
#include "pgp2/ring_file.hpp"
#include "pgp2/weak_algorithms.hpp"
#include "ring/keyring.hpp"
#include "openpgp/ring_kind.hpp"

namespace pgp26::pgp2 {

namespace {

// -kg: gpg1 makes only version 4 keys, which PGP 2.x cannot read.
int refuse_generation(Session& session, const std::string& ring) {
    session.say("\n\aThe key ring '" + ring +
                "' is a PGP 2.x key ring.  A new key for it would\n"
                "have to be a PGP 2.x (version 3) RSA key, and no program at hand can make\n"
                "one: GnuPG 1.4, which carries out PGP 2.x rings, makes only OpenPGP\n"
                "(version 4) keys, and PGP 2.x cannot read a ring that holds one.  Make\n"
                "new keys in a GnuPG home of their own (a PGPPATH without PGP 2.x rings).\n");
    session.say("\aKeygen error. ");
    return session.fail(exit_code::key_generation);
}

// For -ka the key file comes first and the ring second, so fewer than two arguments mean the
// default ring. A file that exists under the typed name wins: "friends" stays as it is when there
// is such a file, and otherwise becomes "friends.pgp".
std::string add_command_ring(const Session& session) {
    const auto& plain = session.line.plain;
    if (plain.size() < 2) return session.default_ring;
    std::string ring = plain[1];
    if (!has_pgp_extension(ring) && !file_exists(ring)) ring += ".pgp";
    return ring;
}

}  // namespace

std::optional<std::string> key_command_ring(const Session& session) {
    std::string ring;
    switch (session.line.key_command) {
        case 'v':
            // The completion used here and in key_command must agree for each listing, or the ring
            // tested below would not be the ring listed.
            ring = listing_request(session, RingCompletion::add_pgp).ring;
            break;
        case 'c':
            ring = listing_request(session, RingCompletion::none).ring;
            break;
        case 'g':
            ring = session.default_ring;
            break;
        case 'a':
            ring = add_command_ring(session);
            break;
        case 'x':
            // The ring argument of -kx stands one place further along than that of the commands
            // below.
            ring = ring_argument(session, 2, RingCompletion::add_pgp);
            break;
        case 'r':
        case 'e':
        case 's':
        case 'd':
            ring = ring_argument(session, 1, RingCompletion::add_pgp);
            break;
        default:
            return std::nullopt;
    }
    if (openpgp::is_pgp2_ring(ring)) return ring;
    // PGP 2.x keys into a ring that is empty or not there yet make it a
    // PGP 2.x ring.
    if (session.line.key_command == 'a' && !session.line.plain.empty() && openpgp::takes_pgp2_keys(ring) &&
        is_pgp2_key_file(session.line.plain[0])) {
        // The test above checks that there is an argument before it looks at plain[0], so -ka
        // without a key file falls through to the end.
        return ring;
    }
    return std::nullopt;
}

int key_command(Session& session, const std::string& ring) {
    warn_weak_algorithms(session);
    switch (session.line.key_command) {
        case 'v':
            return view_keys(session, listing_request(session, RingCompletion::add_pgp));
        case 'c':
            return check_keys(session, listing_request(session, RingCompletion::none));
        case 'g':
            return refuse_generation(session, ring);
        case 'a':
            return add_keys(session, ring);
        case 'r':
            // The same letter covers two commands: -krs takes signatures off, plain -kr the key.
            return session.line.has('s') ? remove_signatures(session, ring)
                                         : remove_key(session, ring);
        case 'x':
            return extract_keys(session, ring);
        case 'e':
            return edit_key(session, ring);
        case 's':
            return sign_key(session, ring);
        case 'd':
            return disable_key(session, ring);
        default:
            // key_command_ring gives no ring for these letters, so a caller that goes by its
            // result does not get here.
            session.say("\aInvalid arguments.\n");
            return session.fail(exit_code::invalid_arguments);
    }
}

}  // namespace pgp26::pgp2
