/*
 * Reads and writes armor blocks. Reading moves one position through the text line by line: find a
 * header line, skip to the blank line, decode radix-64 up to the end line, and keep the checksum
 * beside the data. read_armor does not compare the checksum; its callers decide whether to, and
 * dearmor_all uses the recorded end to go on to the next block. armored writes the same layout.
 */
#include "openpgp/armor.hpp"

#include <cstdint>

#include "openpgp/radix64.hpp"

namespace pgp26::openpgp {

namespace {

// The next line of text at pos (without CR/LF); pos moves past it.
std::string_view next_line(std::string_view text, std::size_t& pos) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // After a last line without a newline pos equals text.size(), which the loops take as the end
    // of input.
    pos = end < text.size() ? end + 1 : end;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

struct Armor {
    std::string data;
    std::optional<std::uint32_t> checksum;  // from the "=XXXX" line
    std::size_t end = 0;                    // where the text after the block begins
};

// The first armor block from pos on whose header line starts with `want`
// and not with skip_label.
std::optional<Armor> read_armor(std::string_view text, std::size_t pos,
                                std::string_view want = "-----BEGIN PGP ",
                                std::string_view skip_label = {}) {
    // Up to the header line, then past the header fields to the blank line.
    for (;;) {
        if (pos >= text.size()) return std::nullopt;
        std::string_view line = next_line(text, pos);
        if (!skip_label.empty() && starts_with(line, skip_label)) continue;
        if (starts_with(line, want)) break;
    }
    for (;;) {
        if (pos >= text.size()) return std::nullopt;
        std::string_view line = next_line(text, pos);
        // A line of only blanks and tabs also ends the header fields. Text that stops before such
        // a line counts as no block.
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
        if (armor.checksum) continue;  // the checksum line ends the data
        if (starts_with(line, "=")) {
            std::uint32_t sum = 0;
            // Four characters of 6 bits make the 24-bit sum, and the rest of the line is ignored.
            // An unreadable sum is stored as 0x1000000, one above the largest 24-bit value, so it
            // cannot match.
            bool valid = line.size() >= 5;
            for (std::size_t i = 1; valid && i < 5; ++i) {
                int v = radix64_value(line[i]);
                valid = v >= 0;
                sum = (sum << 6) | static_cast<std::uint32_t>(v < 0 ? 0 : v);
            }
            // An unreadable checksum line counts as a wrong checksum.
            armor.checksum = valid ? sum : 0x1000000u;
            continue;
        }
        for (char c : line) {
            if (c == '=') break;
            int v = radix64_value(c);
            if (v < 0) {
                if (c == ' ' || c == '\t') continue;
                return std::nullopt;
            }
            // Bits collect across characters and lines, and a byte is taken from the top as soon
            // as 8 are there. "TWE=" gives 18 bits: the bytes "Ma" come out and the 2 bits left
            // over are dropped.
            accumulator = (accumulator << 6) | static_cast<unsigned>(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
            }
        }
    }
    armor.end = pos;
    return armor;
}

bool checksum_fails(const Armor& armor) {
    return armor.checksum && *armor.checksum != crc24(armor.data);
}

}  // namespace

std::string_view armor_label(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::string_view line = next_line(text, pos);
        if (starts_with(line, "-----BEGIN PGP ")) return line;
    }
    return {};
}

std::optional<std::string> dearmor(std::string_view text) {
    auto armor = read_armor(text, 0);
    if (!armor) return std::nullopt;
    return std::move(armor->data);
}

bool armor_checksum_fails(std::string_view text) {
    // A clear-signed text is no armor; its signature block is.
    auto armor = read_armor(text, 0, "-----BEGIN PGP ", "-----BEGIN PGP SIGNED MESSAGE");
    return armor && checksum_fails(*armor);
}

std::optional<std::string> dearmor_all(std::string_view text, std::string_view label) {
    // Only the start of the header line is compared, so the label "MESSAGE" also takes "MESSAGE,
    // PART 01/02".
    std::string want = "-----BEGIN PGP " + std::string(label);
    std::string out;
    bool found = false;
    std::size_t pos = 0;
    while (pos < text.size() && text.find(want, pos) != std::string_view::npos) {
        auto armor = read_armor(text, pos, want);
        if (!armor || checksum_fails(*armor)) return std::nullopt;
        out += armor->data;
        found = true;
        // The end lies past the block's end line, so the next search cannot find the same block
        // again.
        pos = armor->end;
    }
    if (!found) return std::nullopt;
    return out;
}

std::string armored(std::string_view label, std::string_view data, std::string_view comment) {
    std::string out = "-----BEGIN PGP " + std::string(label) + "-----\n";
    if (!comment.empty()) out += "Comment: " + std::string(comment) + "\n";
    out += "\n";
    std::string body = radix64_encode(data);
    // 64 characters carry 48 bytes: 100 bytes become 136 characters, on lines of 64, 64 and 8.
    // Empty data writes no line here.
    for (std::size_t i = 0; i < body.size(); i += 64)
        out += body.substr(i, 64) + "\n";
    std::uint32_t crc = crc24(data);
    std::string sum;
    // High byte first, the order in which read_armor puts the sum together. Three bytes fill
    // exactly four characters, so no padding follows.
    sum.push_back(static_cast<char>((crc >> 16) & 0xFF));
    sum.push_back(static_cast<char>((crc >> 8) & 0xFF));
    sum.push_back(static_cast<char>(crc & 0xFF));
    out += "=" + radix64_encode(sum) + "\n";
    out += "-----END PGP " + std::string(label) + "-----\n";
    return out;
}

}  // namespace pgp26::openpgp
