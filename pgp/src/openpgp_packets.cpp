/*
 * Takes OpenPGP data apart far enough to classify it and to separate signatures from signed
 * content. Both inspect_message and split_signed_message rest on read_packets, which turns a byte
 * string into packets or gives nothing at all if a header or length does not fit. Armor is removed
 * only on the inspect_message path, so split_signed_message must be given binary data. No
 * signature is verified and nothing is decrypted here, and no state is kept between calls.
 */
#include "openpgp_packets.hpp"

#include <bzlib.h>
#include <zlib.h>

namespace pgp26 {

namespace {

int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// char may be signed; without the cast a byte such as 0xC1 could turn negative and break the
// length and tag arithmetic. The index is not checked, so callers test the bounds first.
std::uint8_t byte_at(std::string_view data, std::size_t i) {
    return static_cast<std::uint8_t>(data[i]);
}

// Negative window_bits means raw deflate, as in OpenPGP's ZIP; 15 expects a zlib header. The
// output size is unknown beforehand, so the loop empties a 64 KiB buffer into the result until
// zlib stops returning Z_OK.
std::optional<std::string> inflate_data(std::string_view data, int window_bits) {
    z_stream z{};
    if (inflateInit2(&z, window_bits) != Z_OK) return std::nullopt;
    std::string out;
    char buffer[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // stream without an end mark
    }
    inflateEnd(&z);
    // Z_BUF_ERROR is accepted because zlib reports it when the input runs out with no end mark;
    // what was decoded so far is returned. Corrupt data ends with another code and gives nothing.
    if (rc != Z_STREAM_END && rc != Z_BUF_ERROR && rc != Z_OK) return std::nullopt;
    return out;
}

std::optional<std::string> bunzip_data(std::string_view data) {
    bz_stream b{};
    if (BZ2_bzDecompressInit(&b, 0, 0) != BZ_OK) return std::nullopt;
    std::string out;
    char buffer[65536];
    b.next_in = const_cast<char*>(data.data());
    b.avail_in = static_cast<unsigned>(data.size());
    int rc = BZ_OK;
    while (rc == BZ_OK) {
        b.next_out = buffer;
        b.avail_out = sizeof buffer;
        rc = BZ2_bzDecompress(&b);
        out.append(buffer, sizeof buffer - b.avail_out);
        // bzip2 returns BZ_OK even when it merely lacks input, so this test keeps the loop from
        // spinning. A full output buffer may mean more data is waiting, so only a partly filled
        // one ends it.
        if (rc == BZ_OK && b.avail_in == 0 && b.avail_out != 0) break;
    }
    BZ2_bzDecompressEnd(&b);
    if (rc != BZ_STREAM_END && rc != BZ_OK) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> dearmor(std::string_view text, std::string_view begin) {
    std::size_t pos = 0;
    for (;;) {
        pos = text.find("-----BEGIN PGP ", pos);
        if (pos == std::string_view::npos) return std::nullopt;
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) return std::nullopt;
        if (begin.empty() || text.substr(pos, eol - pos).find(begin) != std::string_view::npos) {
            pos = eol + 1;
            break;
        }
        pos = eol + 1;
    }
    // Armor headers end at the first empty line.
    for (;;) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) return std::nullopt;
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) break;
        if (line.find(':') == std::string_view::npos) {  // no headers at all
            pos -= line.size() + 1;
            break;
        }
    }
    std::string out;
    unsigned accumulator = 0;
    int bits = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The data ends at the checksum line, which starts with '=', or at the END line.
        if (line.substr(0, 5) == "-----" || (!line.empty() && line[0] == '=')) break;
        for (char c : line) {
            int v = base64_value(c);
            if (v < 0) continue;
            // Each character adds six bits, and eight bits make a byte. For "TW", 19 and 22 make
            // 1238 with 12 bits held; shifting right by 4 gives 77, 'M'. Padding adds nothing, and
            // leftover bits at the end are dropped.
            accumulator = (accumulator << 6) | static_cast<unsigned>(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out.push_back(static_cast<char>((accumulator >> bits) & 0xffu));
            }
        }
    }
    return out;
}

std::optional<std::vector<Packet>> read_packets(std::string_view data) {
    std::vector<Packet> packets;
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::uint8_t first = byte_at(data, pos++);
        if ((first & 0x80u) == 0) return std::nullopt;
        Packet packet;
        if ((first & 0x40u) != 0) {
            packet.tag = first & 0x3f;
            // Repeats only for partial lengths: each such chunk is followed by another length, and
            // the first chunk with an ordinary length ends the body.
            for (;;) {
                if (pos >= data.size()) return std::nullopt;
                std::size_t o1 = byte_at(data, pos++);
                std::size_t length = 0;
                bool partial = false;
                if (o1 < 192) {
                    length = o1;
                } else if (o1 < 224) {
                    if (pos >= data.size()) return std::nullopt;
                    // Two-octet lengths cover 192 to 8383. Octets 193 and 5 give (1 << 8) + 5 +
                    // 192 = 453.
                    length = ((o1 - 192) << 8) + byte_at(data, pos++) + 192;
                } else if (o1 == 255) {
                    if (pos + 4 > data.size()) return std::nullopt;
                    length = (std::size_t{byte_at(data, pos)} << 24) |
                             (std::size_t{byte_at(data, pos + 1)} << 16) |
                             (std::size_t{byte_at(data, pos + 2)} << 8) | byte_at(data, pos + 3);
                    pos += 4;
                } else {
                    // Partial chunks are powers of two: octet 233 gives 1 << 9, or 512 bytes.
                    length = std::size_t{1} << (o1 & 0x1f);
                    partial = true;
                }
                if (pos + length > data.size()) return std::nullopt;
                packet.body.append(data.substr(pos, length));
                pos += length;
                if (!partial) break;
            }
        } else {
            // The old format has four tag bits, then two for the length type: 0x99 is tag 6 with a
            // two-byte length.
            packet.tag = (first >> 2) & 0x0f;
            int length_type = first & 3;
            std::size_t length = 0;
            if (length_type == 3) {
                // An indeterminate length runs to the end of the data, so such a packet is the
                // last one.
                length = data.size() - pos;
            } else {
                std::size_t n = length_type == 0 ? 1 : length_type == 1 ? 2 : 4;
                if (pos + n > data.size()) return std::nullopt;
                for (std::size_t i = 0; i < n; ++i)
                    length = (length << 8) | byte_at(data, pos + i);
                pos += n;
            }
            if (pos + length > data.size()) return std::nullopt;
            packet.body = std::string(data.substr(pos, length));
            pos += length;
        }
        packets.push_back(std::move(packet));
    }
    return packets;
}

// Writes one definite length even if the packet was read in partial chunks, so the bytes may
// differ from the input while tag and body stay the same. The tag must fit in six bits.
std::string write_packet(const Packet& packet) {
    std::string out;
    out.push_back(static_cast<char>(0xc0 | packet.tag));
    std::size_t n = packet.body.size();
    if (n < 192) {
        out.push_back(static_cast<char>(n));
    } else if (n < 8384) {
        // Reverses the two-octet rule of read_packets: 453 - 192 = 261 gives octets 193 and 5. At
        // 8383 the first octet is 223, the last before the partial-length range, hence the limit.
        out.push_back(static_cast<char>(((n - 192) >> 8) + 192));
        out.push_back(static_cast<char>((n - 192) & 0xff));
    } else {
        out.push_back(static_cast<char>(0xff));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((n >> shift) & 0xff));
    }
    return out + packet.body;
}

// The first packet decides the kind, but the whole input must parse; otherwise the result stays
// not_pgp.
MessageInfo inspect_message(std::string_view file_data) {
    MessageInfo info;
    std::string binary;
    std::string_view data = file_data;
    // Must come before the general armor test, whose prefix also matches this line.
    if (file_data.find("-----BEGIN PGP SIGNED MESSAGE-----") != std::string_view::npos) {
        info.kind = MessageKind::clear_signed;
        return info;
    }
    if (file_data.find("-----BEGIN PGP ") != std::string_view::npos) {
        auto d = dearmor(file_data);
        if (!d) return info;
        binary = std::move(*d);
        data = binary;
    }
    auto packets = read_packets(data);
    if (!packets || packets->empty()) return info;
    const Packet& first = packets->front();
    switch (first.tag) {
        case 1:
            info.kind = MessageKind::public_key_encrypted;
            for (const Packet& p : *packets) {
                // The body starts with a version byte, then the eight-byte key ID, highest byte
                // first. Shorter bodies are skipped; the zero ID of a hidden recipient is kept.
                if (p.tag != 1 || p.body.size() < 9) continue;
                std::uint64_t id = 0;
                for (std::size_t i = 1; i < 9; ++i)
                    id = (id << 8) | byte_at(p.body, i);
                info.recipients.push_back(id);
            }
            break;
        case 3:
        case 9:
        case 18:
            info.kind = MessageKind::conventionally_encrypted;
            break;
        case 2: {
            bool only_signatures = true;
            for (const Packet& p : *packets)
                only_signatures = only_signatures && p.tag == 2;
            info.kind =
                only_signatures ? MessageKind::detached_signature : MessageKind::signed_message;
            break;
        }
        // A compressed packet is not opened here and a bare literal carries no signature, yet both
        // count as signed_message. This kind alone does not prove that a signature is present.
        case 4:
        case 8:
        case 11:
            info.kind = MessageKind::signed_message;
            break;
        case 5:
        case 6:
            info.kind = MessageKind::keys;
            break;
        default:
            break;
    }
    return info;
}

// Walks the packets in order and joins signatures and literal data separately. Other packets, such
// as one-pass signature headers, are left out. A message without a signature still succeeds, with
// signatures empty.
std::optional<SplitMessage> split_signed_message(std::string_view data) {
    auto packets = read_packets(data);
    if (!packets) return std::nullopt;
    SplitMessage split;
    for (const Packet& p : *packets) {
        if (p.tag == 8) {
            if (p.body.empty()) return std::nullopt;
            std::string_view compressed = std::string_view(p.body).substr(1);
            std::optional<std::string> inner;
            switch (p.body[0]) {
                case 0:
                    inner = std::string(compressed);
                    break;
                case 1:
                    inner = inflate_data(compressed, -15);
                    break;
                case 2:
                    inner = inflate_data(compressed, 15);
                    break;
                case 3:
                    inner = bunzip_data(compressed);
                    break;
                default:
                    return std::nullopt;
            }
            if (!inner) return std::nullopt;
            // A compressed packet holds a packet sequence of its own, so the same function splits
            // it; a failure inside fails the whole message.
            auto nested = split_signed_message(*inner);
            if (!nested) return std::nullopt;
            split.signatures += nested->signatures;
            split.literal += nested->literal;
        } else if (p.tag == 2) {
            split.signatures += write_packet(p);
        } else if (p.tag == 11) {
            // format, name length, name, 4-byte date, then the data
            if (p.body.size() < 6) return std::nullopt;
            // One format byte, one length byte and four date bytes make 6. With the name "a.txt"
            // (5 bytes) the data starts at offset 11.
            std::size_t name_length = byte_at(p.body, 1);
            if (p.body.size() < 6 + name_length) return std::nullopt;
            split.literal += p.body.substr(6 + name_length);
        }
    }
    return split;
}

}  // namespace pgp26
