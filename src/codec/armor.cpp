#include "codec/armor.hpp"

#include <vector>

#include "codec/radix64.hpp"

namespace codec {
namespace {

constexpr std::string_view begin_public = "-----BEGIN PGP PUBLIC KEY BLOCK-----";
constexpr std::string_view end_public = "-----END PGP PUBLIC KEY BLOCK-----";
constexpr std::string_view any_begin = "-----BEGIN PGP ";

// The text's lines (CR, LF or CR LF end one), blanks and tabs at their ends
// left out.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", at);
        std::string_view line =
            text.substr(at, end == std::string_view::npos ? text.npos : end - at);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        at = end + 1;
        if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    }
    return lines;
}

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// "Version: 2.6.3i": a name of letters, digits and "-", a colon and a blank.
bool is_header(std::string_view line) {
    const std::size_t colon = line.find(": ");
    if (colon == 0 || colon == std::string_view::npos) return false;
    for (const char c : line.substr(0, colon)) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

// The secret key block names of gpg and of the older programs.
bool is_secret_begin(std::string_view line) {
    return line == "-----BEGIN PGP PRIVATE KEY BLOCK-----" ||
           line == "-----BEGIN PGP SECRET KEY BLOCK-----";
}

enum class Packets { public_keys, secret_keys, not_keys };

// Walks the OpenPGP packets of the data: every header whole and every
// length inside the data. The first packet must be a public key (tag 6),
// and no packet a secret key or subkey (tags 5 and 7).
Packets walk_packets(std::string_view data) {
    std::size_t at = 0;
    bool first = true;
    if (data.empty()) return Packets::not_keys;
    while (at < data.size()) {
        const auto octet = static_cast<unsigned char>(data[at++]);
        if ((octet & 0x80) == 0) return Packets::not_keys;
        unsigned tag = 0;
        std::size_t length = 0;
        auto take = [&](std::size_t n) -> bool {
            if (data.size() - at < n) return false;
            for (std::size_t i = 0; i < n; ++i)
                length = (length << 8) | static_cast<unsigned char>(data[at++]);
            return true;
        };
        if ((octet & 0x40) != 0) {  // the new format
            tag = octet & 0x3F;
            if (at >= data.size()) return Packets::not_keys;
            const auto l0 = static_cast<unsigned char>(data[at++]);
            if (l0 < 192) {
                length = l0;
            } else if (l0 < 224) {
                if (at >= data.size()) return Packets::not_keys;
                length = ((l0 - 192u) << 8) + static_cast<unsigned char>(data[at++]) + 192u;
            } else if (l0 == 255) {
                if (!take(4)) return Packets::not_keys;
            } else {
                return Packets::not_keys;  // partial lengths belong to messages
            }
        } else {  // the old format
            tag = (octet >> 2) & 0x0F;
            const unsigned kind = octet & 3;
            if (kind == 3) return Packets::not_keys;  // no length: a message's
            if (!take(kind == 0 ? 1 : kind == 1 ? 2 : 4)) return Packets::not_keys;
        }
        if (length > data.size() - at) return Packets::not_keys;
        if (tag == 5 || tag == 7) return Packets::secret_keys;
        if (first && tag != 6) return Packets::not_keys;
        first = false;
        at += length;
    }
    return Packets::public_keys;
}

}  // namespace

std::uint32_t crc24(std::string_view bytes) {
    std::uint32_t crc = 0xB704CE;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16;
        for (int i = 0; i < 8; ++i) {
            crc <<= 1;
            if ((crc & 0x1000000) != 0) crc ^= 0x1864CFB;
        }
    }
    return crc & 0xFFFFFF;
}

ArmorCheck check_public_key_block(std::string_view text) {
    ArmorCheck result;
    const std::vector<std::string_view> lines = lines_of(text);
    std::size_t i = 0;
    while (i < lines.size() && !starts_with(lines[i], any_begin))
        ++i;
    if (i == lines.size()) return result;  // no_armor
    if (is_secret_begin(lines[i])) {
        result.verdict = ArmorVerdict::secret_keys;
        return result;
    }
    if (lines[i] != begin_public) {
        result.verdict = ArmorVerdict::other_block;
        return result;
    }
    const std::size_t begin = i++;
    result.verdict = ArmorVerdict::broken;
    // The header lines and the empty line after them (a block without
    // headers may lack that line).
    bool had_headers = false;
    while (i < lines.size() && is_header(lines[i])) {
        had_headers = true;
        ++i;
    }
    if (i < lines.size() && lines[i].empty()) {
        ++i;
    } else if (had_headers) {
        return result;
    }
    std::string radix64;
    std::string_view checksum;
    for (; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (starts_with(line, "-----")) break;
        if (!checksum.empty()) return result;  // nothing but the end after the checksum
        if (starts_with(line, "=")) {
            checksum = line.substr(1);
            if (checksum.empty()) return result;
            continue;
        }
        radix64 += line;
    }
    if (i == lines.size() || lines[i] != end_public) return result;
    const std::size_t end = i;
    // No other block before or after this one.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if ((k < begin || k > end) && starts_with(lines[k], any_begin)) {
            result.verdict = ArmorVerdict::other_block;
            return result;
        }
    }
    const std::optional<std::string> data = radix64_decode(radix64);
    if (!data) return result;
    if (!checksum.empty()) {
        const std::optional<std::string> sum = radix64_decode(checksum);
        if (!sum || sum->size() != 3) return result;
        const std::uint32_t listed =
            (static_cast<std::uint32_t>(static_cast<unsigned char>((*sum)[0])) << 16) |
            (static_cast<std::uint32_t>(static_cast<unsigned char>((*sum)[1])) << 8) |
            static_cast<unsigned char>((*sum)[2]);
        if (listed != crc24(*data)) {
            result.verdict = ArmorVerdict::bad_checksum;
            return result;
        }
    }
    switch (walk_packets(*data)) {
        case Packets::secret_keys:
            result.verdict = ArmorVerdict::secret_keys;
            return result;
        case Packets::not_keys:
            result.verdict = ArmorVerdict::not_keys;
            return result;
        default:
            break;
    }
    result.verdict = ArmorVerdict::public_keys;
    for (std::size_t k = begin; k <= end; ++k) {
        result.block += lines[k];
        result.block += '\n';
    }
    return result;
}

}  // namespace codec
