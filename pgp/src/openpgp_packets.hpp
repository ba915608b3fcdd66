// Just enough of the OpenPGP packet format to tell what a file holds (key,
// encrypted, signed, detached signature), to name the recipients of an
// encrypted message, and to split the signature off a signed message
// (pgp -b while decrypting, which gpg cannot do itself).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pgp26 {

enum class MessageKind {
    not_pgp,
    public_key_encrypted,
    conventionally_encrypted,
    signed_message,  // binary or armored, maybe compressed
    clear_signed,
    detached_signature,
    keys,
};

struct MessageInfo {
    MessageKind kind = MessageKind::not_pgp;
    std::vector<std::uint64_t> recipients;  // key IDs of public-key encrypted session keys
};

MessageInfo inspect_message(std::string_view file_data);

// The binary packets of ASCII armor (the first armored block when `begin`
// is empty, else the block whose BEGIN line contains it).
std::optional<std::string> dearmor(std::string_view text, std::string_view begin = {});

struct Packet {
    int tag = 0;
    std::string body;
};

// Reads consecutive packets (old and new headers, partial body lengths).
std::optional<std::vector<Packet>> read_packets(std::string_view data);

// A packet written back with a new-format header.
std::string write_packet(const Packet& packet);

struct SplitMessage {
    std::string signatures;  // the signature packets, binary
    std::string literal;     // the literal data
};

// Opens compressed packets (zip, zlib, bzip2) and splits a signed message.
std::optional<SplitMessage> split_signed_message(std::string_view packets);

}  // namespace pgp26
