// A file of PGP 2.x keys given as a message: PGP lists it and offers to add
// it to the ring.
#include "pgp2/key_file.hpp"

#include "cli/exit_codes.hpp"
#include "keys/commands.hpp"
#include "pgp2/key_commands.hpp"
#include "pgp2/listings.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"
#include "openpgp/ring_kind.hpp"

namespace pgp26::pgp2 {

int key_file_contents(Session& session, const std::string& input) {
    session.say("\nFile contains key(s).  Contents follow...");
    auto file = read_key_file(input);
    Pgp2Ring ring;
    ring.path = input;
    if (file) ring.file = std::move(*file);
    ring.secret_ids = secret_key_ids(secret_ring_name(session));
    int matched = 0;
    session.say("\nKey ring: '" + input + "'\n" + listing_header() + "\n" +
                key_lines(session, ring, "", true, false, matched));
    if (session.batch()) return exit_code::ok;
    if (!session.console->ask_yes_no(
            "\nDo you want to add this keyfile to keyring '" + session.default_ring + "' (y/N)? ",
            false)) {
        return exit_code::ok;
    }
    // Into an OpenPGP ring, gpg 2.2 says what becomes of PGP 2.x keys.
    if (!openpgp::takes_pgp2_keys(session.default_ring))
        return pgp26::add_key_file(session, input, session.default_ring);
    return pgp2::add_key_file(session, input, session.default_ring);
}

}  // namespace pgp26::pgp2
