#include <cstdio>

#include "cli/exit_codes.hpp"
#include "files/overwrite.hpp"
#include "files/reading.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "keys/key_words.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

namespace {

int extract_error(const Session& session) {
    session.say("\n\aKeyring extract error. ");
    return session.fail(exit_code::keyring_extract);
}

}  // namespace

int extract_key(Session& session) {
    const auto& plain = session.line.plain;
    std::string search = plain.empty() ? std::string() : plain[0];
    bool whole_ring = is_whole_ring(search);
    std::string ring = ring_argument(session, 2, RingCompletion::add_pgp);
    GpgHome home = session.gpg_for(ring);
    if (!readable_file(ring)) {
        session.say("\n\aCan't open key ring file '" + ring + "'\n");
        return extract_error(session);
    }
    RingListing listing = list_ring(session, ring, Listing::keys);
    if (!listing.ok) {
        std::fprintf(stderr, "%s\n", listing.error.c_str());
        return extract_error(session);
    }

    std::vector<const Key*> keys;
    if (whole_ring) {
        for (const Key& k : listing.keys) {
            if (!k.disabled) keys.push_back(&k);
        }
    } else {
        session.say("\nExtracting from key ring: '" + ring + "', userid \"" + search + "\".\n");
        const Key* key = find_key(listing.keys, search, false);
        if (key == nullptr) {
            say_key_not_found(session, ring);
            return exit_code::ok;
        }
        session.say(show_key_block(*key));
        keys.push_back(key);
    }

    bool armor = session.settings.armor;
    auto asked = extract_file_name(session);
    if (!asked) return extract_error(session);
    std::string name = *asked;
    auto confirmed =
        confirm_output_name(session, name, armor ? ".asc" : ".pgp",
                            armor ? NewName::replace_extension : NewName::add_extension);
    if (!confirmed) return extract_error(session);
    name = *confirmed;

    GpgCall exp;
    exp.args = {"--export-options", "export-local-sigs"};
    if (armor) exp.args.push_back("--armor");
    exp.args.push_back("--export");
    for (const Key* k : keys)
        exp.args.push_back(k->fingerprint);
    GpgResult result = run_gpg(home, exp);
    if (!gpg_succeeded(session, result, home) || result.out.empty()) return extract_error(session);

    std::string data;
    if (armor && keys.size() == 1) {
        // A single armored key starts with its listing, as PGP wrote it.
        const Key& k = *keys.front();
        const UserId* uid = primary_user_id(k);
        data = listing_header() + "\n" +
               key_line("pub", ' ', k.bits, short_key_id(k.key_id), k.created,
                        uid != nullptr ? uid->text : std::string()) +
               "\n\n";
    }
    data += result.out;
    if (!write_extracted_keys(session, name, data, armor)) return extract_error(session);
    return exit_code::ok;
}

}  // namespace pgp26
