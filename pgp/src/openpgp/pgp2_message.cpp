/*
 * Decides from the start of a message whether it needs gpg1. is_pgp2_message loads the head of the
 * file, removes armor, collects the leading packets and looks for signs of IDEA or for a recipient
 * in the secret ring. The collected bodies are views into the loaded string, which must outlive
 * them.
 */
#include "openpgp/pgp2_message.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "bridge/regular_file.hpp"
#include "openpgp/armor.hpp"
#include "openpgp/bytes.hpp"
#include "openpgp/packet_facts.hpp"
#include "openpgp/packet_header.hpp"

namespace pgp26::openpgp {

namespace {

constexpr int tag_pk_session_key = 1;
constexpr int tag_sk_session_key = 3;
constexpr int tag_secret_key = 5;
constexpr int tag_conventional = 9;

// The tag and body of each packet header up to the encrypted data.
struct Header {
    int tag = 0;
    std::string_view body;  // may be cut short for the last packet
};

// Collects session key packets and the first packet of another kind, then stops. The limit of 64
// bounds the work on a long run of session key packets.
std::vector<Header> leading_packets(std::string_view data) {
    std::vector<Header> out;
    std::size_t pos = 0;
    while (pos < data.size() && out.size() < 64) {
        auto header = read_header(data, pos);
        if (!header) break;
        std::size_t begin = pos + header->header_size;
        Header h;
        h.tag = header->tag;
        // read_header has checked that the header fits, so begin is at most data.size() and substr
        // cannot throw.
        h.body = data.substr(begin, std::min(header->body_size, data.size() - begin));
        out.push_back(h);
        if (h.tag != tag_pk_session_key && h.tag != tag_sk_session_key) break;
        // Without a fixed length that fits in the data, the place of the next header is unknown.
        if (header->length != BodyLength::fixed || header->body_size > data.size() - begin) break;
        pos = begin + header->body_size;
    }
    return out;
}

// Regular files only, read without waiting (bridge/regular_file).
std::string read_head(const std::string& path, std::size_t size) {
    return read_regular_file(path, size).value_or(std::string());
}

std::string read_file(const std::string& path) {
    return read_regular_file(path).value_or(std::string());
}

// The first bytes of the message's packets (binary, or armor decoded).
std::string message_packets(const std::string& path) {
    std::string data = read_head(path, 65536);
    // A packet's first byte has its top bit set, while armor is ASCII text, so this one bit tells
    // the two apart.
    if (data.empty() || (byte_at(data, 0) & 0x80) != 0) return data;
    return dearmor(data).value_or(std::string());
}

}  // namespace

// Walks the whole ring but takes only primary secret keys. A header that cannot be read, has no
// fixed length or has a body running past the end stops the walk, and the IDs found so far are
// returned.
std::set<std::uint64_t> secret_key_ids(const std::string& path) {
    std::set<std::uint64_t> ids;
    std::string data = read_file(path);
    std::size_t pos = 0;
    while (pos < data.size()) {
        auto header = read_header(data, pos);
        if (!header || header->length != BodyLength::fixed ||
            header->body_size > data.size() - pos - header->header_size)
            break;
        std::string_view body = std::string_view(data).substr(pos + header->header_size,
                                                              header->body_size);
        if (header->tag == tag_secret_key) {
            KeyFacts facts = read_key_facts(header->tag, body);
            if (facts.readable) ids.insert(facts.key_id);
        }
        pos += header->header_size + header->body_size;
    }
    return ids;
}

bool is_pgp2_message(const std::string& path, const std::string& secret_ring) {
    std::string packets = message_packets(path);
    std::vector<Header> headers = leading_packets(packets);
    if (headers.empty()) return false;
    if (headers.front().tag == tag_conventional) return true;
    // Left unset until a recipient has to be looked up, so the ring is read at most once, even if
    // it holds no keys.
    std::optional<std::set<std::uint64_t>> v3_secret;
    for (const Header& h : headers) {
        if (h.tag == tag_sk_session_key && h.body.size() >= 2 && byte_at(h.body, 1) == 1) {
            return true;  // IDEA
        }
        // One version byte and the eight bytes of the recipient's key ID.
        if (h.tag == tag_pk_session_key && h.body.size() >= 9) {
            if (!v3_secret) v3_secret = secret_key_ids(secret_ring);
            if (v3_secret->count(big_endian(h.body, 1, 8)) != 0) return true;
        }
    }
    return false;
}

}  // namespace pgp26::openpgp
