#include "pgp2/messages.hpp"

#include <fstream>

#include "files/names.hpp"
#include "pgp2/armor.hpp"
#include "pgp2/ring_file.hpp"
#include "pgp2/ring_keys.hpp"
#include "ring/keyring.hpp"
#include "openpgp/ring_kind.hpp"

namespace pgp26::pgp2 {

namespace {

unsigned byte_at(std::string_view data, std::size_t i) {
    return static_cast<unsigned char>(data[i]);
}

// The tag and body of each packet header up to the encrypted data.
struct Header {
    int tag = 0;
    std::string_view body;  // may be cut short for the last packet
};

std::vector<Header> leading_packets(std::string_view data) {
    std::vector<Header> out;
    std::size_t pos = 0;
    while (pos < data.size() && out.size() < 64) {
        unsigned ctb = byte_at(data, pos);
        if ((ctb & 0x80) == 0) break;
        Header h;
        std::size_t length = 0;
        std::size_t header = 0;
        if ((ctb & 0x40) != 0) {
            h.tag = static_cast<int>(ctb & 0x3F);
            if (pos + 1 >= data.size()) break;
            unsigned first = byte_at(data, pos + 1);
            if (first < 192) {
                length = first;
                header = 2;
            } else if (first < 224 && pos + 2 < data.size()) {
                length = ((first - 192) << 8) + byte_at(data, pos + 2) + 192;
                header = 3;
            } else if (first == 255 && pos + 6 <= data.size()) {
                length = (std::size_t{byte_at(data, pos + 2)} << 24) |
                         (std::size_t{byte_at(data, pos + 3)} << 16) |
                         (std::size_t{byte_at(data, pos + 4)} << 8) | byte_at(data, pos + 5);
                header = 6;
            } else {
                length = data.size();  // partial: the rest is this packet's
                header = 2;
            }
        } else {
            h.tag = static_cast<int>((ctb >> 2) & 0x0F);
            unsigned type = ctb & 0x03;
            std::size_t size = type == 3 ? 0 : (type == 0 ? 1 : (type == 1 ? 2 : 4));
            if (pos + 1 + size > data.size()) break;
            length = data.size();
            if (size > 0) {
                length = 0;
                for (std::size_t i = 0; i < size; ++i)
                    length = (length << 8) | byte_at(data, pos + 1 + i);
            }
            header = 1 + size;
        }
        std::size_t begin = pos + header;
        if (begin > data.size()) break;
        h.body = data.substr(begin, std::min(length, data.size() - begin));
        out.push_back(h);
        if (h.tag != tag_pk_session_key && h.tag != tag_sk_session_key) break;
        if (length > data.size() - begin) break;
        pos = begin + length;
    }
    return out;
}

// The first bytes of the message's packets (binary, or armor decoded).
std::optional<std::string> message_packets(const std::string& path) {
    constexpr std::size_t head = 65536;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data(head, '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(in.gcount()));
    if (data.empty()) return std::nullopt;
    if ((byte_at(data, 0) & 0x80) != 0) return data;
    return armor_head(data, head);
}

std::uint64_t key_id_at(std::string_view body, std::size_t from) {
    std::uint64_t id = 0;
    for (std::size_t i = 0; i < 8; ++i)
        id = (id << 8) | byte_at(body, from + i);
    return id;
}

}  // namespace

bool is_pgp2_message(const std::string& path, const std::string& secret_ring) {
    auto packets = message_packets(path);
    if (!packets) return false;
    std::vector<Header> headers = leading_packets(*packets);
    if (headers.empty()) return false;
    if (headers.front().tag == tag_conventional) return true;
    std::set<std::uint64_t> v3_secret;
    bool secret_read = false;
    for (const Header& h : headers) {
        if (h.tag == tag_sk_session_key && h.body.size() >= 2 && byte_at(h.body, 1) == 1) {
            return true;  // IDEA
        }
        if (h.tag == tag_pk_session_key && h.body.size() >= 9) {
            if (!secret_read) {
                v3_secret = secret_key_ids(secret_ring);
                secret_read = true;
            }
            if (v3_secret.count(key_id_at(h.body, 1)) != 0) return true;
        }
    }
    return false;
}

bool pgp2_message_run(const Session& session) {
    if (openpgp::is_pgp2_ring(session.default_ring)) return true;
    const CommandLine& line = session.line;
    if (line.has('e') || line.has('s') || line.has('c') || line.plain.empty()) return false;
    auto input = find_input_file(line.plain[0]);
    return input && is_pgp2_message(*input, secret_ring_name(session));
}

GpgHome message_home(const Session& session, const std::string& ring, const std::string& input) {
    GpgHome home = session.gpg_for(ring);
    if (home.engine == Engine::gnupg2 && is_pgp2_message(input, secret_ring_name(session))) {
        return session.gpg1_for(ring);
    }
    return home;
}

MessageRing load_message_ring(const Session& session) {
    MessageRing ring;
    ring.path = session.default_ring;
    auto loaded = load_ring(session, ring.path);
    if (!loaded) {
        ring.error = "pgp: cannot read the key ring '" + ring.path + "'";
        return ring;
    }
    auto prints = fingerprints(session, ring.path);
    for (const KeyBlock& block : loaded->file.keys) {
        if (!block.facts.readable) continue;
        Key key = key_of(block, loaded->secret_ids);
        auto print = prints.find(key.key_id);
        key.fingerprint = print != prints.end() ? print->second : "0x" + long_id(key.key_id);
        ring.keys.push_back(std::move(key));
    }
    for (std::size_t i = 0; i < ring.keys.size(); ++i) {
        ring.by_id.emplace(ring.keys[i].key_id, i);
        const std::string& print = ring.keys[i].fingerprint;
        if (print.size() == 32) ring.by_id.emplace(parse_key_id(print), i);
    }
    ring.ok = true;
    return ring;
}

}  // namespace pgp26::pgp2
