/*
 * Splits ring data into packets, groups them into key blocks and joins them again byte for byte.
 * parse_ring() starts a block at each public or secret key packet; index_block() then notes which
 * trust packets and signatures belong to the key and to each user ID. These notes are places in
 * block.packets, so whoever inserts or removes packets has to call index_block() before using them
 * again. Packets that fit no entry stay in the block and are written back in their place.
 */
#include "pgp2/ring_file.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "files/reading.hpp"
#include "openpgp/armor.hpp"
#include "openpgp/bytes.hpp"
#include "openpgp/packet_facts.hpp"
#include "openpgp/packet_header.hpp"
#include "openpgp/ring_kind.hpp"

namespace pgp26::pgp2 {

namespace {

using openpgp::big_endian;
using openpgp::byte_at;

bool is_key_tag(int tag) {
    return tag == tag_public_key || tag == tag_secret_key;
}

}  // namespace

// Empty data gives an empty list. One bad packet fails the whole read, so a ring cut off inside a
// packet is refused and not read as a shorter one.
std::optional<std::vector<RawPacket>> read_ring_packets(std::string_view data) {
    std::vector<RawPacket> packets;
    std::size_t pos = 0;
    while (pos < data.size()) {
        auto header = openpgp::read_header(data, pos);
        // Partial and indeterminate lengths belong in messages only.
        if (!header || header->length != openpgp::BodyLength::fixed) return std::nullopt;
        // The sizes are subtracted from what is left, because adding a huge body size to pos could
        // wrap around and pass the test.
        if (header->body_size > data.size() - pos - header->header_size) return std::nullopt;
        RawPacket packet;
        packet.tag = header->tag;
        packet.header = header->header_size;
        packet.bytes.assign(data.substr(pos, header->header_size + header->body_size));
        pos += packet.bytes.size();
        packets.push_back(std::move(packet));
    }
    return packets;
}

RawPacket make_packet(int tag, std::string_view body) {
    RawPacket packet;
    packet.tag = tag;
    // Old-format headers have length fields of 1, 2 or 4 bytes, marked by type 0, 1 or 2. A body
    // of 300 bytes (0x012C) takes two, so the type is 1 and the length is written high byte first
    // as 01 2C.
    std::size_t size = body.size() < 0x100 ? 1 : (body.size() < 0x10000 ? 2 : 4);
    unsigned type = size == 1 ? 0 : (size == 2 ? 1 : 2);
    // The top bit marks a packet, the tag stands in bits 2 to 5 and the length type in the lowest
    // two. Tag 12 with a one-byte body gives B0 01.
    packet.bytes.push_back(
        static_cast<char>(0x80u | (static_cast<unsigned>(tag & 0x0F) << 2) | type));
    for (std::size_t i = size; i-- > 0;)
        packet.bytes.push_back(static_cast<char>((body.size() >> (8 * i)) & 0xFF));
    packet.header = packet.bytes.size();
    packet.bytes.append(body);
    return packet;
}

RawPacket trust_packet(std::uint8_t value) {
    return make_packet(tag_trust, std::string(1, static_cast<char>(value)));
}

KeyFacts read_key_facts(const RawPacket& packet) {
    return openpgp::read_key_facts(packet.tag, packet.body());
}

SignatureFacts read_signature_facts(const RawPacket& packet) {
    return openpgp::read_signature_facts(packet.body());
}

void index_block(KeyBlock& block) {
    // Everything is cleared first, since this also runs after each edit. For key, trust,
    // signature, user ID, trust, signature, trust at places 0 to 6, the key's trust is 1, its one
    // signature is 2 without trust, the user ID is 3 with trust 4, and the certification is 5 with
    // trust 6.
    block.key_trust.reset();
    block.key_signatures.clear();
    block.user_ids.clear();
    block.has_subkeys = false;
    if (block.packets.empty()) return;
    block.facts = read_key_facts(block.packets[0]);
    // Which entry the next trust packet belongs to.
    enum class Pending { key, key_signature, user_id, user_id_signature, none };
    Pending pending = Pending::key;
    bool attached = true;  // signatures still belong to the key or a user ID
    for (std::size_t i = 1; i < block.packets.size(); ++i) {
        int tag = block.packets[i].tag;
        if (tag == tag_trust) {
            switch (pending) {
                case Pending::key:
                    block.key_trust = i;
                    break;
                case Pending::key_signature:
                    block.key_signatures.back().trust = i;
                    break;
                case Pending::user_id:
                    block.user_ids.back().entry.trust = i;
                    break;
                case Pending::user_id_signature:
                    block.user_ids.back().signatures.back().trust = i;
                    break;
                case Pending::none:
                    break;
            }
            // A trust packet counts only right behind its entry; a second one in a row is left
            // without an owner.
            pending = Pending::none;
        } else if (tag == tag_signature && attached) {
            if (block.user_ids.empty()) {
                block.key_signatures.push_back({i, std::nullopt});
                pending = Pending::key_signature;
            } else {
                block.user_ids.back().signatures.push_back({i, std::nullopt});
                pending = Pending::user_id_signature;
            }
        } else if (tag == tag_user_id) {
            block.user_ids.push_back({{i, std::nullopt}, {}});
            pending = Pending::user_id;
            attached = true;
        } else {
            // Subkeys, user attributes, comments: what follows them is theirs.
            if (tag == tag_public_subkey || tag == tag_secret_subkey) block.has_subkeys = true;
            // After a subkey, signatures are kept out of the index until the next user ID sets
            // attached again; otherwise a subkey's binding signature would pass for a
            // certification of the last user ID. Such a signature comes through this branch too,
            // hence the test.
            if (tag != tag_signature) attached = false;
            pending = Pending::none;
        }
    }
}

std::optional<RingFile> parse_ring(std::string_view data) {
    auto packets = read_ring_packets(data);
    if (!packets) return std::nullopt;
    RingFile ring;
    for (RawPacket& packet : *packets) {
        if (is_key_tag(packet.tag)) {
            ring.keys.emplace_back();
        } else if (ring.keys.empty()) {
            // Packets before the first key belong to no block. They are kept so that ring_bytes()
            // can write them back in front.
            ring.leading.push_back(std::move(packet));
            continue;
        }
        ring.keys.back().packets.push_back(std::move(packet));
    }
    for (KeyBlock& block : ring.keys)
        index_block(block);
    return ring;
}

std::string ring_bytes(const RingFile& ring) {
    std::string out;
    for (const RawPacket& p : ring.leading)
        out += p.bytes;
    for (const KeyBlock& block : ring.keys) {
        for (const RawPacket& p : block.packets)
            out += p.bytes;
    }
    return out;
}

std::optional<RingFile> read_ring_file(const std::string& path) {
    auto data = read_whole_file(path);
    if (!data) return std::nullopt;
    return parse_ring(*data);
}

std::optional<RingFile> read_key_file(const std::string& path) {
    auto data = read_whole_file(path);
    // An empty file is no key file, while read_ring_file() takes one as a ring without keys. The
    // test also has to come before the look at the first byte.
    if (!data || data->empty()) return std::nullopt;
    // The top bit is set in the first byte of binary packets and clear in text, which has to be
    // dearmored first.
    if ((byte_at(*data, 0) & 0x80) != 0) return parse_ring(*data);
    auto packets = openpgp::dearmor_all(*data, "PUBLIC KEY BLOCK");
    if (!packets || packets->empty()) return std::nullopt;
    return parse_ring(*packets);
}

std::string user_id_text(const KeyBlock& block, const UserIdEntry& uid) {
    return std::string(block.packets[uid.entry.packet].body());
}

std::optional<std::uint8_t> trust_value(const KeyBlock& block,
                                        const std::optional<std::size_t>& trust) {
    if (!trust) return std::nullopt;
    std::string_view body = block.packets[*trust].body();
    // An empty body has no value to give. From a longer one only the first byte is used.
    if (body.empty()) return std::nullopt;
    return static_cast<std::uint8_t>(body[0]);
}

void set_trust(KeyBlock& block, Entry entry, std::uint8_t value) {
    RawPacket packet = trust_packet(value);
    if (entry.trust) {
        // Replacing a packet moves no other one, so the index stays good here. The insert below
        // shifts all that follows and needs a new index. The entry is passed by value because that
        // rebuild clears the lists it may have come from.
        if (block.packets[*entry.trust].bytes != packet.bytes) block.packets[*entry.trust] = packet;
        return;
    }
    block.packets.insert(block.packets.begin() + static_cast<long>(entry.packet + 1), packet);
    index_block(block);
}

void add_missing_trust(KeyBlock& block) {
    // The places are those of the old list, which stays in order while the new one is built beside
    // it. Key, user ID and signature at 0, 1 and 2 without trust packets give the set 0, 1, 2 and
    // six packets, with a zero trust byte behind each of the three.
    std::set<std::size_t> missing;
    auto note = [&](const Entry& e) {
        if (!e.trust) missing.insert(e.packet);
    };
    // A key's compromise certificate has no trust packet in PGP 2.x's rings.
    note({0, block.key_trust});
    for (const UserIdEntry& uid : block.user_ids) {
        note(uid.entry);
        for (const Entry& sig : uid.signatures)
            note(sig);
    }
    std::vector<RawPacket> packets;
    packets.reserve(block.packets.size() + missing.size());
    for (std::size_t i = 0; i < block.packets.size(); ++i) {
        RawPacket& p = block.packets[i];
        // gpg's two-byte trust packets mean nothing to PGP 2.x.
        if (p.tag == tag_trust && p.body().size() != 1) p = trust_packet(0);
        packets.push_back(std::move(p));
        if (missing.count(i) != 0) packets.push_back(trust_packet(0));
    }
    block.packets = std::move(packets);
    index_block(block);
}

// Adds a certification under the user ID (after its last signature), with a
// trust packet.
void add_certification(KeyBlock& block, std::size_t user_id, const RawPacket& signature,
                       std::uint8_t trust_byte) {
    const UserIdEntry& uid = block.user_ids[user_id];
    std::size_t after = uid.entry.trust.value_or(uid.entry.packet);
    auto at = block.packets.begin() + static_cast<long>(after + 1);
    // An insert may move the packets in memory, so the iterator it returns is used for the next
    // one. That puts the trust packet right behind the signature, where index_block() looks for
    // it.
    at = block.packets.insert(at, signature);
    block.packets.insert(at + 1, trust_packet(trust_byte));
    index_block(block);
}

std::string block_without_trust(const KeyBlock& block) {
    std::string out;
    for (const RawPacket& p : block.packets) {
        // Goes by the tag and not by the index, so subkeys and their signatures are kept.
        if (p.tag != tag_trust) out += p.bytes;
    }
    return out;
}

std::string long_id(std::uint64_t key_id) {
    char text[20];
    // Padded with zeros to 16 digits, so 0x1234 gives 0000000000001234; with the closing zero byte
    // this fits the 20 bytes.
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(key_id));
    return text;
}

}  // namespace pgp26::pgp2
