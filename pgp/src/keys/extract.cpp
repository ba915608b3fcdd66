// -kx, -kxa: keys into a key file, binary or armored.
#include "cli/exit_codes.hpp"
#include "files/overwrite.hpp"
#include "files/reading.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "keys/key_words.hpp"
#include "openpgp/armor.hpp"
#include "openpgp/packet_header.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

namespace {

int extract_error(const Session& session) {
    return command_error(session, "Keyring extract error.", exit_code::keyring_extract);
}

// A single armored key starts with its listing, as PGP writes it.
std::string listing_of(const Key& key) {
    // The first user ID shares the line with the key's size, ID and date; each further one gets a
    // line of its own. A key without user IDs gives the header alone.
    std::string out = listing_header() + "\n";
    for (std::size_t i = 0; i < key.user_ids.size(); ++i) {
        const std::string& text = key.user_ids[i].text;
        out += (i == 0 ? key_line("pub", ' ', key.bits, short_key_id(key.key_id), key.created, text)
                       : user_id_line(text)) +
               "\n";
    }
    return out + "\n";
}

// The key packets of a key file (a public key packet with its header).
std::vector<std::string_view> key_packets(std::string_view data) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < data.size()) {
        auto header = openpgp::read_header(data, pos);
        if (!header || header->length != openpgp::BodyLength::fixed ||
            header->body_size > data.size() - pos - header->header_size)
            return {};
        std::size_t size = header->header_size + header->body_size;
        if (header->tag == 6) out.push_back(data.substr(pos, size));
        pos += size;
    }
    return out;
}

}  // namespace

int extract_key(Session& session, RingEngine& engine) {
    const auto& plain = session.line.plain;
    std::string search = plain.empty() ? std::string() : plain[0];
    // A search for the whole ring takes every readable key that is not disabled; any other search
    // takes the one key find_key returns.
    bool whole_ring = is_whole_ring(search);
    if (!read_ring(session, engine)) return extract_error(session);
    const std::vector<Key>& keys = engine.keys();
    std::vector<KeyIndex> chosen;
    if (whole_ring) {
        for (KeyIndex i = 0; i < keys.size(); ++i) {
            if (!keys[i].disabled && keys[i].readable) chosen.push_back(i);
        }
    } else {
        session.say("\nExtracting from key ring: '" + engine.ring() + "', userid \"" + search +
                    "\".\n");
        const Key* key = find_key(keys, search, false);
        if (key == nullptr) {
            say_key_not_found(session, engine.ring());
            // A key that is not found is reported but still ends with the ok code, unlike the
            // other early exits here.
            return exit_code::ok;
        }
        session.say(show_key_block(*key));
        // The pointer lies inside keys, so its distance from the start is the index.
        chosen.push_back(static_cast<KeyIndex>(key - keys.data()));
    }

    bool armor = session.settings.armor;
    auto asked = extract_file_name(session);
    if (!asked) return extract_error(session);
    std::string name = *asked;
    auto exported = engine.export_keys(chosen);
    if (!exported || exported->empty()) return extract_error(session);
    std::string data = std::move(*exported);

    // A binary key into a key file that exists: added to it, as PGP does.
    std::optional<std::string> old_file;
    if (!armor && !whole_ring && file_exists(name)) old_file = read_whole_file(name);
    std::vector<std::string_view> old_keys;
    if (old_file) old_keys = key_packets(*old_file);
    // An old file that is empty, malformed or without public key packets leaves old_keys empty,
    // and the name then goes through the usual confirmation instead of being added to.
    if (!old_keys.empty()) {
        std::vector<std::string_view> new_keys = key_packets(data);
        for (std::string_view old_key : old_keys) {
            // The whole packet is compared, header included, with the first key packet of the
            // export. A match leaves the file as it was, so new signatures on a key already there
            // are not added this way.
            if (!new_keys.empty() && old_key == new_keys.front()) {
                session.say("Key ID " + short_key_id(keys[chosen.front()].key_id) +
                            " is already included in key ring '" + name + "'.\n");
                return extract_error(session);
            }
        }
        // The old contents come first and the new key after them; the file is then written as a
        // whole.
        data = *old_file + data;
    } else {
        auto confirmed =
            confirm_output_name(session, name, armor ? ".asc" : ".pgp",
                                armor ? NewName::replace_extension : NewName::add_extension);
        if (!confirmed) return extract_error(session);
        name = *confirmed;
    }
    if (armor) {
        // With two or more keys the listing stays empty and the armor starts the file.
        std::string listing = chosen.size() == 1 ? listing_of(keys[chosen.front()]) : "";
        data = listing + openpgp::armored("PUBLIC KEY BLOCK", data, session.settings.comment);
    }
    if (!write_extracted_keys(session, name, data, armor)) return extract_error(session);
    return exit_code::ok;
}

}  // namespace pgp26
