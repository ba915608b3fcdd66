#include "pgp2/ring_file.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "files/reading.hpp"
#include "messages/packets.hpp"
#include "openpgp/ring_kind.hpp"

namespace pgp26::pgp2 {

namespace {

unsigned byte_at(std::string_view data, std::size_t i) {
    return static_cast<unsigned char>(data[i]);
}

std::uint64_t big_endian(std::string_view data, std::size_t from, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | byte_at(data, from + i);
    return value;
}

// An MPI at `at`: its bit count and where its bytes begin and end.
struct Mpi {
    int bits = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::optional<Mpi> read_mpi(std::string_view body, std::size_t at) {
    if (at + 2 > body.size()) return std::nullopt;
    Mpi mpi;
    mpi.bits = static_cast<int>(big_endian(body, at, 2));
    mpi.begin = at + 2;
    mpi.end = mpi.begin + (static_cast<std::size_t>(mpi.bits) + 7) / 8;
    if (mpi.end > body.size()) return std::nullopt;
    return mpi;
}

bool is_rsa(int algorithm) {
    return algorithm >= 1 && algorithm <= 3;
}

// Signature subpackets of an OpenPGP (version 4) signature: creation time
// and issuer.
void read_subpackets(std::string_view area, SignatureFacts& facts) {
    std::size_t at = 0;
    while (at < area.size()) {
        std::size_t length = byte_at(area, at);
        std::size_t header = 1;
        if (length >= 192 && length < 255) {
            if (at + 1 >= area.size()) return;
            length = ((length - 192) << 8) + byte_at(area, at + 1) + 192;
            header = 2;
        } else if (length == 255) {
            if (at + 5 > area.size()) return;
            length = big_endian(area, at + 1, 4);
            header = 5;
        }
        if (length == 0 || at + header + length > area.size()) return;
        std::string_view sub = area.substr(at + header, length);
        int type = static_cast<int>(byte_at(sub, 0) & 0x7F);
        if (type == 2 && sub.size() >= 5) facts.created = static_cast<std::int64_t>(big_endian(sub, 1, 4));
        if (type == 16 && sub.size() >= 9) facts.signer = big_endian(sub, 1, 8);
        at += header + length;
    }
}

bool is_key_tag(int tag) {
    return tag == tag_public_key || tag == tag_secret_key;
}

}  // namespace

std::optional<std::vector<RawPacket>> read_ring_packets(std::string_view data) {
    std::vector<RawPacket> packets;
    std::size_t pos = 0;
    while (pos < data.size()) {
        unsigned ctb = byte_at(data, pos);
        if ((ctb & 0x80) == 0) return std::nullopt;
        RawPacket packet;
        std::size_t length = 0;
        std::size_t header = 0;
        if ((ctb & 0x40) != 0) {
            packet.tag = static_cast<int>(ctb & 0x3F);
            if (pos + 1 >= data.size()) return std::nullopt;
            unsigned first = byte_at(data, pos + 1);
            if (first < 192) {
                length = first;
                header = 2;
            } else if (first < 224) {
                if (pos + 2 >= data.size()) return std::nullopt;
                length = ((first - 192) << 8) + byte_at(data, pos + 2) + 192;
                header = 3;
            } else if (first == 255) {
                if (pos + 6 > data.size()) return std::nullopt;
                length = big_endian(data, pos + 2, 4);
                header = 6;
            } else {
                return std::nullopt;  // partial lengths belong in messages only
            }
        } else {
            packet.tag = static_cast<int>((ctb >> 2) & 0x0F);
            unsigned type = ctb & 0x03;
            if (type == 3) return std::nullopt;  // indeterminate length
            std::size_t size = type == 0 ? 1 : (type == 1 ? 2 : 4);
            if (pos + 1 + size > data.size()) return std::nullopt;
            length = big_endian(data, pos + 1, size);
            header = 1 + size;
        }
        if (length > data.size() - pos - header) return std::nullopt;
        packet.header = header;
        packet.bytes.assign(data.substr(pos, header + length));
        pos += header + length;
        packets.push_back(std::move(packet));
    }
    return packets;
}

RawPacket make_packet(int tag, std::string_view body) {
    RawPacket packet;
    packet.tag = tag;
    std::size_t size = body.size() < 0x100 ? 1 : (body.size() < 0x10000 ? 2 : 4);
    unsigned type = size == 1 ? 0 : (size == 2 ? 1 : 2);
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
    KeyFacts facts;
    facts.secret = packet.tag == tag_secret_key || packet.tag == tag_secret_subkey;
    std::string_view body = packet.body();
    if (body.empty()) return facts;
    facts.version = static_cast<int>(byte_at(body, 0));
    std::size_t numbers = 0;
    if (facts.version == 2 || facts.version == 3) {
        if (body.size() < 8) return facts;
        facts.created = static_cast<std::int64_t>(big_endian(body, 1, 4));
        facts.algorithm = static_cast<int>(byte_at(body, 7));
        numbers = 8;
    } else if (facts.version == 4) {
        if (body.size() < 6) return facts;
        facts.created = static_cast<std::int64_t>(big_endian(body, 1, 4));
        facts.algorithm = static_cast<int>(byte_at(body, 5));
        numbers = 6;
    } else {
        return facts;
    }
    auto first = read_mpi(body, numbers);
    if (!first) return facts;
    facts.bits = first->bits;
    if (facts.version != 4 && is_rsa(facts.algorithm)) {
        std::size_t bytes = first->end - first->begin;
        if (bytes < 8) return facts;
        facts.key_id = big_endian(body, first->end - 8, 8);
    }
    facts.readable = true;
    return facts;
}

SignatureFacts read_signature_facts(const RawPacket& packet) {
    SignatureFacts facts;
    std::string_view body = packet.body();
    if (body.empty()) return facts;
    facts.version = static_cast<int>(byte_at(body, 0));
    if (facts.version == 2 || facts.version == 3) {
        if (body.size() < 17 || byte_at(body, 1) != 5) return facts;
        facts.sig_class = static_cast<int>(byte_at(body, 2));
        facts.created = static_cast<std::int64_t>(big_endian(body, 3, 4));
        facts.signer = big_endian(body, 7, 8);
        facts.public_key_algorithm = static_cast<int>(byte_at(body, 15));
        facts.hash_algorithm = static_cast<int>(byte_at(body, 16));
        facts.readable = true;
    } else if (facts.version == 4) {
        if (body.size() < 6) return facts;
        facts.sig_class = static_cast<int>(byte_at(body, 1));
        facts.public_key_algorithm = static_cast<int>(byte_at(body, 2));
        facts.hash_algorithm = static_cast<int>(byte_at(body, 3));
        std::size_t hashed = big_endian(body, 4, 2);
        if (6 + hashed + 2 > body.size()) return facts;
        read_subpackets(body.substr(6, hashed), facts);
        std::size_t unhashed = big_endian(body, 6 + hashed, 2);
        if (8 + hashed + unhashed > body.size()) return facts;
        read_subpackets(body.substr(8 + hashed, unhashed), facts);
        facts.readable = true;
    }
    return facts;
}

void index_block(KeyBlock& block) {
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
    if (!data || data->empty()) return std::nullopt;
    if ((byte_at(*data, 0) & 0x80) != 0) return parse_ring(*data);
    std::string packets;
    std::size_t at = 0;
    while ((at = data->find("-----BEGIN PGP PUBLIC KEY BLOCK", at)) != std::string::npos) {
        auto block = dearmor(std::string_view(*data).substr(at));
        if (!block) return std::nullopt;
        packets += *block;
        ++at;
    }
    if (packets.empty()) return std::nullopt;
    return parse_ring(packets);
}

bool is_pgp2_key_file(const std::string& path) {
    if (openpgp::is_pgp2_ring(path)) return true;
    auto ring = read_key_file(path);
    return ring && !ring->keys.empty() &&
           (ring->keys.front().facts.version == 2 || ring->keys.front().facts.version == 3);
}

std::string user_id_text(const KeyBlock& block, const UserIdEntry& uid) {
    return std::string(block.packets[uid.entry.packet].body());
}

std::optional<std::uint8_t> trust_value(const KeyBlock& block,
                                        const std::optional<std::size_t>& trust) {
    if (!trust) return std::nullopt;
    std::string_view body = block.packets[*trust].body();
    if (body.empty()) return std::nullopt;
    return static_cast<std::uint8_t>(body[0]);
}

void set_trust(KeyBlock& block, Entry entry, std::uint8_t value) {
    RawPacket packet = trust_packet(value);
    if (entry.trust) {
        if (block.packets[*entry.trust].bytes != packet.bytes) block.packets[*entry.trust] = packet;
        return;
    }
    block.packets.insert(block.packets.begin() + static_cast<long>(entry.packet + 1), packet);
    index_block(block);
}

void add_missing_trust(KeyBlock& block) {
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

std::string block_without_trust(const KeyBlock& block) {
    std::string out;
    for (const RawPacket& p : block.packets) {
        if (p.tag != tag_trust) out += p.bytes;
    }
    return out;
}

std::string long_id(std::uint64_t key_id) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(key_id));
    return text;
}

}  // namespace pgp26::pgp2
