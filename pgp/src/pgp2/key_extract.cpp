// -kx and -kxa on a PGP 2.x ring: the keys as PGP 2.x extracts them (their
// packets without trust packets, in ring order), binary or armored.
#include "cli/exit_codes.hpp"
#include "files/overwrite.hpp"
#include "files/reading.hpp"
#include "keys/key_words.hpp"
#include "pgp2/armor.hpp"
#include "pgp2/key_commands.hpp"
#include "pgp2/key_target.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"

namespace pgp26::pgp2 {

namespace {

int extract_error(const Session& session) {
    return command_error(session, "Keyring extract error.", exit_code::keyring_extract);
}

// A single armored key starts with its listing, as PGP writes it.
std::string listing_of(const Key& key) {
    // The first user ID shares the line with the key's size, ID and date; further ones get a line
    // each. A key without user IDs yields just the header and an empty line.
    std::string out = listing_header() + "\n";
    for (std::size_t i = 0; i < key.user_ids.size(); ++i) {
        const std::string& text = key.user_ids[i].text;
        out += (i == 0 ? key_line("pub", key.disabled ? '-' : ' ', key.bits,
                                  short_key_id(key.key_id), key.created, text)
                       : user_id_line(text)) +
               "\n";
    }
    return out + "\n";
}

}  // namespace

int extract_keys(Session& session, const std::string& ring) {
    const auto& plain = session.line.plain;
    std::string search = plain.empty() ? std::string() : plain[0];
    bool whole_ring = is_whole_ring(search);
    auto loaded = load_ring(session, ring);
    if (!loaded) {
        session.say("\n\aCould not read key from file '" + ring + "'.\n");
        return extract_error(session);
    }
    std::vector<Key> keys = keys_of(*loaded);
    std::vector<std::size_t> chosen;
    if (whole_ring) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Positions in keys and in loaded->file.keys match, so one index serves both. Disabled
            // and unreadable keys are left out.
            if (!keys[i].disabled && loaded->file.keys[i].facts.readable) chosen.push_back(i);
        }
    } else {
        session.say("\nExtracting from key ring: '" + ring + "', userid \"" + search + "\".\n");
        // The loop ends at the first match in ring order, so a search yields one key at most, even
        // if several would fit.
        for (std::size_t i = 0; i < keys.size() && chosen.empty(); ++i) {
            if (!keys[i].disabled && key_matches(keys[i], search)) chosen.push_back(i);
        }
        if (chosen.empty()) {
            // An unsuccessful search is reported but ends with the success code, unlike the
            // failures around it.
            say_not_found(session, ring);
            return exit_code::ok;
        }
        session.say(show_key_block(keys[chosen.front()]));
    }

    bool armor = session.settings.armor;
    auto asked = extract_file_name(session);
    if (!asked) return extract_error(session);
    std::string name = *asked;
    std::string data;
    for (std::size_t i : chosen)
        data += block_without_trust(loaded->file.keys[i]);

    // A binary key into a key file that exists: added to it, as PGP does.
    std::optional<std::string> old_file;
    // Adding to an existing file is limited to a single binary key. Armored output and whole-ring
    // extraction go through the output name confirmation below, as does a file in which no keys
    // are found.
    if (!armor && !whole_ring && file_exists(name)) old_file = read_whole_file(name);
    auto existing = old_file ? parse_ring(*old_file) : std::nullopt;
    if (existing && !existing->keys.empty()) {
        for (const KeyBlock& block : existing->keys) {
            // A key already in the file ends the command before anything is written, so the file
            // keeps its contents.
            if (block.facts.key_id == keys[chosen.front()].key_id) {
                session.say("Key ID " + short_key_id(block.facts.key_id) +
                            " is already included in key ring '" + name + "'.\n");
                return extract_error(session);
            }
        }
        // The old bytes are kept as they were read and the new key follows them; the parsed form
        // served only for the duplicate test.
        data = *old_file + data;
    } else {
        auto confirmed =
            confirm_output_name(session, name, armor ? ".asc" : ".pgp",
                                armor ? NewName::replace_extension : NewName::add_extension);
        if (!confirmed) return extract_error(session);
        name = *confirmed;
    }
    if (armor) {
        // The number of keys decides, not the kind of request: a whole ring with just one usable
        // key also gets the listing.
        std::string listing = chosen.size() == 1 ? listing_of(keys[chosen.front()]) : "";
        data = listing + armored("PUBLIC KEY BLOCK", data, session.settings.comment);
    }
    if (!write_extracted_keys(session, name, data, armor)) return extract_error(session);
    return exit_code::ok;
}

}  // namespace pgp26::pgp2
