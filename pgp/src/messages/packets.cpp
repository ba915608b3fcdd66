#include "messages/packets.hpp"

#include "messages/radix64.hpp"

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

unsigned byte_at(std::string_view data, std::size_t i) {
    return static_cast<unsigned char>(data[i]);
}

// Reads a new-format length at pos. partial is set for a partial body
// length (the body goes on in another chunk).
bool new_length(std::string_view data, std::size_t& pos, std::size_t& length, bool& partial) {
    partial = false;
    if (pos >= data.size()) return false;
    unsigned first = byte_at(data, pos++);
    if (first < 192) {
        length = first;
    } else if (first < 224) {
        if (pos >= data.size()) return false;
        length = ((first - 192) << 8) + byte_at(data, pos++) + 192;
    } else if (first < 255) {
        length = std::size_t{1} << (first & 0x1F);
        partial = true;
    } else {
        if (pos + 4 > data.size()) return false;
        length = (std::size_t{byte_at(data, pos)} << 24) | (byte_at(data, pos + 1) << 16) |
                 (byte_at(data, pos + 2) << 8) | byte_at(data, pos + 3);
        pos += 4;
    }
    return true;
}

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

// The next line of text at pos (without CR/LF); pos moves past it.
std::string_view next_line(std::string_view text, std::size_t& pos) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end < text.size() ? end + 1 : end;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The armor header line ("-----BEGIN PGP ...-----") at the start of a
// line, anywhere in the first part of the text.
std::string_view armor_label(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::string_view line = next_line(text, pos);
        if (starts_with(line, "-----BEGIN PGP ")) return line;
    }
    return {};
}

// PGP 2.x writes a signed message as its signature packet followed by the
// literal data, with no one-pass packet: signatures with other packets
// behind them are a signed message, not a detached signature.
bool data_after_signatures(std::string_view binary) {
    std::size_t pos = 0;
    while (pos < binary.size()) {
        unsigned ctb = byte_at(binary, pos);
        if ((ctb & 0x80) == 0) return false;
        bool fresh = (ctb & 0x40) != 0;
        int tag = fresh ? static_cast<int>(ctb & 0x3F) : static_cast<int>((ctb >> 2) & 0x0F);
        if (tag != tag_signature) return true;
        std::size_t length = 0;
        std::size_t header = 0;
        if (fresh) {
            if (pos + 1 >= binary.size()) return false;
            unsigned first = byte_at(binary, pos + 1);
            if (first < 192) {
                length = first;
                header = 2;
            } else if (first < 224 && pos + 2 < binary.size()) {
                length = ((first - 192) << 8) + byte_at(binary, pos + 2) + 192;
                header = 3;
            } else {
                return false;
            }
        } else {
            unsigned type = ctb & 0x03;
            if (type == 3) return false;
            std::size_t size = type == 0 ? 1 : (type == 1 ? 2 : 4);
            if (pos + size >= binary.size()) return false;
            for (std::size_t i = 1; i <= size; ++i)
                length = (length << 8) | byte_at(binary, pos + i);
            header = 1 + size;
        }
        pos += header + length;
    }
    return false;
}

MessageKind kind_of_first_packet(std::string_view binary) {
    if (binary.empty() || (byte_at(binary, 0) & 0x80) == 0) return MessageKind::unknown;
    unsigned ctb = byte_at(binary, 0);
    int tag =
        (ctb & 0x40) != 0 ? static_cast<int>(ctb & 0x3F) : static_cast<int>((ctb >> 2) & 0x0F);
    switch (tag) {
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
        unsigned ctb = byte_at(data, pos++);
        if ((ctb & 0x80) == 0) return std::nullopt;
        Packet p;
        bool was_partial = false;
        std::string joined_body;  // only for partial body lengths
        std::size_t body_start = 0;
        std::size_t body_length = 0;
        if ((ctb & 0x40) != 0) {
            p.tag = static_cast<int>(ctb & 0x3F);
            for (;;) {
                std::size_t length = 0;
                bool partial = false;
                if (!new_length(data, pos, length, partial)) return std::nullopt;
                if (length > data.size() - pos) return std::nullopt;
                if (!was_partial) body_start = pos;
                body_length = length;
                if (partial || was_partial) joined_body.append(data.substr(pos, length));
                pos += length;
                if (!partial) break;
                was_partial = true;
            }
        } else {
            p.tag = static_cast<int>((ctb >> 2) & 0x0F);
            unsigned type = ctb & 0x03;
            std::size_t length = 0;
            if (type == 3) {
                length = data.size() - pos;  // indeterminate: to the end
            } else {
                std::size_t bytes = std::size_t{1} << type;
                if (pos + bytes > data.size()) return std::nullopt;
                for (std::size_t i = 0; i < bytes; ++i)
                    length = (length << 8) | byte_at(data, pos + i);
                pos += bytes;
            }
            if (length > data.size() - pos) return std::nullopt;
            body_start = pos;
            body_length = length;
            pos += length;
        }
        if (was_partial) {
            // Written again with a plain new-format length (fits 4 bytes:
            // a signature packet is never that big).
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
            p.raw = data.substr(start, pos - start);
            p.body = data.substr(body_start, body_length);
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

namespace {

struct Armor {
    std::string data;
    std::optional<std::uint32_t> checksum;  // from the "=XXXX" line
};

// The first armor block from pos on whose header line is not skip_label.
std::optional<Armor> read_armor(std::string_view text, std::string_view skip_label = {}) {
    std::size_t pos = 0;
    // Up to the header line, then past the header fields to the blank line.
    for (;;) {
        if (pos >= text.size()) return std::nullopt;
        std::string_view line = next_line(text, pos);
        if (!skip_label.empty() && starts_with(line, skip_label)) continue;
        if (starts_with(line, "-----BEGIN PGP ")) break;
    }
    for (;;) {
        if (pos >= text.size()) return std::nullopt;
        std::string_view line = next_line(text, pos);
        bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
        if (blank) break;
    }
    Armor armor;
    std::string& out = armor.data;
    unsigned accumulator = 0;
    int bits = 0;
    while (pos < text.size()) {
        std::string_view line = next_line(text, pos);
        if (starts_with(line, "-----END PGP ")) break;
        if (starts_with(line, "=")) {
            std::uint32_t sum = 0;
            bool valid = line.size() >= 5;
            for (std::size_t i = 1; valid && i < 5; ++i) {
                int v = radix64_value(line[i]);
                valid = v >= 0;
                sum = (sum << 6) | static_cast<std::uint32_t>(v < 0 ? 0 : v);
            }
            // An unreadable checksum line counts as a wrong checksum.
            armor.checksum = valid ? sum : 0x1000000u;
            break;
        }
        for (char c : line) {
            if (c == '=') break;
            int v = radix64_value(c);
            if (v < 0) {
                if (c == ' ' || c == '\t') continue;
                return std::nullopt;
            }
            accumulator = (accumulator << 6) | static_cast<unsigned>(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
            }
        }
    }
    return armor;
}

}  // namespace

std::optional<std::string> dearmor(std::string_view text) {
    auto armor = read_armor(text);
    if (!armor) return std::nullopt;
    return std::move(armor->data);
}

bool armor_checksum_fails(std::string_view text) {
    // A clear-signed text is no armor; its signature block is.
    auto armor = read_armor(text, "-----BEGIN PGP SIGNED MESSAGE");
    return armor && armor->checksum && *armor->checksum != crc24(armor->data);
}

MessageKind classify_message(std::string_view head) {
    if (!head.empty() && (byte_at(head, 0) & 0x80) != 0) return kind_of_first_packet(head);
    std::string_view label = armor_label(head);
    if (label.empty()) return MessageKind::unknown;
    if (starts_with(label, "-----BEGIN PGP SIGNED MESSAGE")) return MessageKind::clear_signed;
    if (starts_with(label, "-----BEGIN PGP SIGNATURE")) return MessageKind::detached_signature;
    if (starts_with(label, "-----BEGIN PGP PUBLIC KEY") ||
        starts_with(label, "-----BEGIN PGP PRIVATE KEY") ||
        starts_with(label, "-----BEGIN PGP SECRET KEY")) {
        return MessageKind::keys;
    }
    if (starts_with(label, "-----BEGIN PGP MESSAGE")) {
        auto binary = dearmor(head);
        // A message armored in several parts, or cut short in this head:
        // the first packet is all that is needed.
        if (binary && !binary->empty()) return kind_of_first_packet(*binary);
        return MessageKind::signed_message;
    }
    return MessageKind::unknown;
}

}  // namespace pgp26
