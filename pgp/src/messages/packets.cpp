#include "messages/packets.hpp"

#include "openpgp/armor.hpp"
#include "openpgp/bytes.hpp"
#include "openpgp/packet_header.hpp"

#include <bzlib.h>
#include <zlib.h>

#include <array>

namespace pgp26 {

namespace {

constexpr int tag_signature = 2;
constexpr int tag_one_pass_signature = 4;
constexpr int tag_compressed = 8;
constexpr int tag_literal = 11;
constexpr int tag_marker = 10;

// Output of one inflation step.
constexpr std::size_t chunk = 65536;

using openpgp::byte_at;

std::optional<std::string> inflate_zlib(std::string_view in, int window_bits, std::size_t limit) {
    z_stream z{};
    if (inflateInit2(&z, window_bits) != Z_OK) return std::nullopt;
    std::string out;
    std::array<char, chunk> buffer;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        rc = inflate(&z, Z_NO_FLUSH);
        std::size_t produced = buffer.size() - z.avail_out;
        if (produced > limit - out.size()) {
            inflateEnd(&z);
            return std::nullopt;
        }
        out.append(buffer.data(), produced);
        if (rc == Z_STREAM_END) break;
        // PGP 2.x and gpg may end a deflate stream without its final
        // block marker: all input used up counts as the end.
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
        if (rc != Z_OK) {
            inflateEnd(&z);
            return std::nullopt;
        }
    }
    inflateEnd(&z);
    return out;
}

std::optional<std::string> inflate_bzip2(std::string_view in, std::size_t limit) {
    bz_stream b{};
    if (BZ2_bzDecompressInit(&b, 0, 0) != BZ_OK) return std::nullopt;
    std::string out;
    std::array<char, chunk> buffer;
    b.next_in = const_cast<char*>(in.data());
    b.avail_in = static_cast<unsigned>(in.size());
    for (;;) {
        b.next_out = buffer.data();
        b.avail_out = static_cast<unsigned>(buffer.size());
        int rc = BZ2_bzDecompress(&b);
        std::size_t produced = buffer.size() - b.avail_out;
        if (produced > limit - out.size()) {
            BZ2_bzDecompressEnd(&b);
            return std::nullopt;
        }
        out.append(buffer.data(), produced);
        if (rc == BZ_STREAM_END) break;
        if (rc != BZ_OK || (b.avail_in == 0 && b.avail_out != 0)) {
            BZ2_bzDecompressEnd(&b);
            return std::nullopt;
        }
    }
    BZ2_bzDecompressEnd(&b);
    return out;
}

struct Walk {
    std::optional<LiteralData> literal;
    std::string signatures;
    SplitError error = SplitError::none;
    std::size_t budget = 0;  // bytes that decompression may still produce, all levels together
};

void walk(std::string_view binary, int depth, Walk& w) {
    auto packets = read_packets(binary);
    if (!packets) {
        w.error = SplitError::malformed;
        return;
    }
    for (const Packet& p : *packets) {
        if (w.error != SplitError::none) return;
        if (p.tag == tag_compressed) {
            if (depth >= 4) {
                w.error = SplitError::malformed;
                return;
            }
            auto inner = decompress_packet(p.body, w.budget);
            if (!inner) {
                w.error = SplitError::decompression;
                return;
            }
            w.budget -= inner->size();
            walk(*inner, depth + 1, w);
        } else if (p.tag == tag_literal && !w.literal) {
            w.literal = parse_literal(p.body);
            if (!w.literal) w.error = SplitError::malformed;
        } else if (p.tag == tag_signature) {
            w.signatures.append(p.raw);
        }
    }
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// PGP 2.x writes a signed message as its signature packet followed by the
// literal data, with no one-pass packet: signatures with other packets
// behind them are a signed message, not a detached signature.
bool data_after_signatures(std::string_view binary) {
    std::size_t pos = 0;
    while (pos < binary.size()) {
        auto header = openpgp::read_header(binary, pos);
        if (!header) return false;
        if (header->tag != tag_signature) return true;
        if (header->length != openpgp::BodyLength::fixed) return false;
        if (header->body_size > binary.size() - pos - header->header_size) return false;
        pos += header->header_size + header->body_size;
    }
    return false;
}

MessageKind kind_of_first_packet(std::string_view binary) {
    auto header = openpgp::read_header(binary, 0);
    if (!header) return MessageKind::unknown;
    switch (header->tag) {
        case 1:
            return MessageKind::public_key_encrypted;
        case 3:
            return MessageKind::conventional_encrypted;
        case tag_signature:
            return data_after_signatures(binary) ? MessageKind::signed_message
                                                 : MessageKind::detached_signature;
        case tag_one_pass_signature:
        case tag_compressed:
        case tag_literal:
            return MessageKind::signed_message;
        case 5:
        case 6:
            return MessageKind::keys;
        case 9:
        case 18:
        case 20:
            return MessageKind::conventional_encrypted;
        default:
            return MessageKind::unknown;
    }
}

}  // namespace

std::optional<std::vector<Packet>> read_packets(std::string_view data) {
    std::vector<Packet> packets;
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t start = pos;
        auto header = openpgp::read_header(data, pos);
        if (!header) return std::nullopt;
        Packet p;
        p.tag = header->tag;
        pos += header->header_size;
        std::size_t length = header->body_size;
        if (length > data.size() - pos) return std::nullopt;
        if (header->length == openpgp::BodyLength::partial) {
            // The chunks joined, and written again with a plain new-format
            // length (fits 4 bytes: a signature packet is never that big).
            std::string joined_body(data.substr(pos, length));
            pos += length;
            for (bool partial = true; partial;) {
                if (!openpgp::read_chunk_length(data, pos, length, partial)) return std::nullopt;
                if (length > data.size() - pos) return std::nullopt;
                joined_body.append(data.substr(pos, length));
                pos += length;
            }
            std::size_t n = joined_body.size();
            p.joined = std::make_unique<std::string>();
            p.joined->push_back(static_cast<char>(0xC0 | p.tag));
            p.joined->push_back(static_cast<char>(0xFF));
            for (int shift = 24; shift >= 0; shift -= 8)
                p.joined->push_back(static_cast<char>((n >> shift) & 0xFF));
            p.joined->append(joined_body);
            p.raw = *p.joined;
            p.body = p.raw.substr(6);
        } else {
            p.body = data.substr(pos, length);
            pos += length;
            p.raw = data.substr(start, pos - start);
        }
        if (p.tag != tag_marker) packets.push_back(std::move(p));
    }
    return packets;
}

std::size_t inflation_limit(std::size_t message_size) {
    constexpr std::size_t fixed = std::size_t{32} << 20;
    constexpr std::size_t factor = 16;
    if (message_size > (SIZE_MAX - fixed) / factor) return SIZE_MAX;
    return fixed + factor * message_size;
}

std::optional<std::string> decompress_packet(std::string_view body, std::size_t limit) {
    if (body.empty()) return std::nullopt;
    std::string_view in = body.substr(1);
    switch (byte_at(body, 0)) {
        case 0:
            if (in.size() > limit) return std::nullopt;
            return std::string(in);
        case 1:
            return inflate_zlib(in, -15, limit);
        case 2:
            return inflate_zlib(in, 15, limit);
        case 3:
            return inflate_bzip2(in, limit);
        default:
            return std::nullopt;
    }
}

std::optional<LiteralData> parse_literal(std::string_view body) {
    if (body.size() < 6) return std::nullopt;
    LiteralData literal;
    literal.format = body[0];
    std::size_t name_length = byte_at(body, 1);
    if (2 + name_length + 4 > body.size()) return std::nullopt;
    literal.name.assign(body.substr(2, name_length));
    std::size_t t = 2 + name_length;
    literal.time =
        static_cast<std::uint32_t>((byte_at(body, t) << 24) | (byte_at(body, t + 1) << 16) |
                                   (byte_at(body, t + 2) << 8) | byte_at(body, t + 3));
    literal.data.assign(body.substr(t + 4));
    return literal;
}

SplitResult split_signed_message(std::string_view binary) {
    Walk w;
    w.budget = inflation_limit(binary.size());
    walk(binary, 0, w);
    SplitResult result;
    result.error = w.error;
    if (result.error == SplitError::none && !w.literal) result.error = SplitError::no_literal;
    if (result.error != SplitError::none) return result;
    result.message.literal = std::move(*w.literal);
    result.message.signatures = std::move(w.signatures);
    return result;
}

MessageKind classify_message(std::string_view head) {
    if (!head.empty() && (byte_at(head, 0) & 0x80) != 0) return kind_of_first_packet(head);
    std::string_view label = openpgp::armor_label(head);
    if (label.empty()) return MessageKind::unknown;
    if (starts_with(label, "-----BEGIN PGP SIGNED MESSAGE")) return MessageKind::clear_signed;
    if (starts_with(label, "-----BEGIN PGP SIGNATURE")) return MessageKind::detached_signature;
    if (starts_with(label, "-----BEGIN PGP PUBLIC KEY") ||
        starts_with(label, "-----BEGIN PGP PRIVATE KEY") ||
        starts_with(label, "-----BEGIN PGP SECRET KEY")) {
        return MessageKind::keys;
    }
    if (starts_with(label, "-----BEGIN PGP MESSAGE")) {
        auto binary = openpgp::dearmor(head);
        // A message armored in several parts, or cut short in this head:
        // the first packet is all that is needed.
        if (binary && !binary->empty()) return kind_of_first_packet(*binary);
        return MessageKind::signed_message;
    }
    return MessageKind::unknown;
}

}  // namespace pgp26
