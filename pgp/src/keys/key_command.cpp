#include "keys/key_command.hpp"

#include <cstdio>

#include "cli/exit_codes.hpp"
#include "files/reading.hpp"

namespace pgp26 {

void say_key_not_found(const Session& session, const std::string& ring) {
    session.say("\n\aKey not found in key ring '" + ring + "'.\n");
}

bool gpg_succeeded(const Session& session, const GpgResult& result, const GpgHome& home) {
    if (result.ok()) return true;
    session.gpg_failed(home, result);
    return false;
}

std::optional<int> load_target(Session& session, KeyTarget& target, std::size_t ring_index,
                               bool include_disabled, int error_code) {
    const auto& plain = session.line.plain;
    if (plain.empty()) {
        session.say("\aInvalid arguments.\n");
        return session.fail(exit_code::invalid_arguments);
    }
    target.search = plain[0];
    target.ring = ring_argument(session, ring_index, RingCompletion::add_pgp);
    target.home = session.gpg_for(target.ring);
    if (!readable_file(target.ring)) {
        session.say("\n\aCan't open key ring file '" + target.ring + "'\n");
        return session.fail(error_code);
    }
    target.listing = list_ring(session, target.ring, Listing::trust);
    if (!target.listing.ok) {
        std::fprintf(stderr, "%s\n", target.listing.error.c_str());
        return session.fail(error_code);
    }
    target.key = find_key(target.listing.keys, target.search, include_disabled);
    return std::nullopt;
}

}  // namespace pgp26
