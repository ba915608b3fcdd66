// Just enough of the OpenPGP packet format to split a signed message that
// gpg has unwrapped (--unwrap) into its literal data and its signature, and
// to tell what kind of PGP file an input is before gpg runs on it. The
// packet headers and the armor are read by openpgp/.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pgp26 {

// One packet of a stream, seen in place: body and raw view into the stream
// that was read (which must outlive the packet), except for a packet with
// partial body lengths, whose joined body lives in the packet itself.
struct Packet {
    int tag = 0;
    std::string_view body;  // partial body lengths already joined
    std::string_view raw;   // header and body as in the stream (rewritten when joined)
    std::unique_ptr<std::string> joined;
};

// The packets of a binary stream, every length form of either header
// format (partial body lengths joined). std::nullopt when the stream is
// malformed or truncated.
std::optional<std::vector<Packet>> read_packets(std::string_view data);
// The packets would outlive a temporary stream: name the stream first.
std::optional<std::vector<Packet>> read_packets(std::string&& data) = delete;

// The body of a compressed data packet (tag 8) inflated: algorithm 0 none,
// 1 raw deflate, 2 zlib, 3 bzip2. std::nullopt on an unknown algorithm,
// corrupt data, or more than limit bytes of output.
std::optional<std::string> decompress_packet(std::string_view body, std::size_t limit = SIZE_MAX);

// How much a message may inflate to in all (a decompression bomb stops
// there): a fixed 32 MiB plus 16 times the message's size.
std::size_t inflation_limit(std::size_t message_size);

struct LiteralData {
    char format = 'b';  // 'b' binary, 't' text, 'u' UTF-8 text
    std::string name;   // the file name stored by the sender
    std::uint32_t time = 0;
    std::string data;
};

std::optional<LiteralData> parse_literal(std::string_view body);

struct SignedMessage {
    LiteralData literal;
    std::string signatures;  // the signature packets, ready to be written as a .sig file
};

enum class SplitError { none, malformed, decompression, no_literal };

struct SplitResult {
    SplitError error = SplitError::none;
    SignedMessage message;
};

// Finds the literal data and the signature packets of an unwrapped message,
// looking inside compressed packets.
SplitResult split_signed_message(std::string_view binary);

// What a file holds, from its first bytes (binary or ASCII armor).
enum class MessageKind {
    unknown,                 // not PGP data
    public_key_encrypted,    // tag 1 first
    conventional_encrypted,  // tag 3 first
    signed_message,          // one-pass signature, compressed or literal data
    detached_signature,      // a signature packet and nothing else
    clear_signed,            // -----BEGIN PGP SIGNED MESSAGE-----
    keys,                    // public or secret key packets
};

MessageKind classify_message(std::string_view head);

}  // namespace pgp26
