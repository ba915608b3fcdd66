/*
 * Turns gpg's colon-separated key listing into Key values holding their user IDs, signatures and
 * subkeys. Each line is split into views of the caller's text, its first field picks a branch, and
 * the result goes to the newest key, so the order of lines carries the structure. A small state
 * remembers what the last key, user ID or subkey line was, because fingerprints, signatures and
 * revocations belong to what stands above them. Missing fields become defaults instead of errors.
 */
#include "bridge/colons.hpp"

#include <charconv>
#include <cstdio>

#include "bridge/lines.hpp"
#include "bridge/terminal_controls.hpp"

namespace pgp26 {

namespace {

// Splits one record into at most 20 fields without copying.
struct Fields {
    // Views into the line, valid only while its text lives. Indexes count from 0.
    std::string_view field[20];
    std::size_t count = 0;
    std::string_view at(std::size_t i) const { return i < count ? field[i] : std::string_view(); }
};

Fields split(std::string_view line) {
    Fields f;
    std::size_t pos = 0;
    // "a::b" gives three fields, the middle one empty; anything after the twentieth field is
    // dropped.
    while (f.count < 20) {
        std::size_t colon = line.find(':', pos);
        if (colon == std::string_view::npos) {
            f.field[f.count++] = line.substr(pos);
            break;
        }
        f.field[f.count++] = line.substr(pos, colon - pos);
        pos = colon + 1;
    }
    return f;
}

template <typename T>
T number(std::string_view text, int base = 10) {
    // Stays 0 when from_chars finds no digits or the number overflows, so a caller cannot tell
    // that from a real 0.
    T value{};
    std::from_chars(text.data(), text.data() + text.size(), value, base);
    return value;
}

char first_char(std::string_view text, char fallback) {
    return text.empty() ? fallback : text[0];
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string unescape_colon_field(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // "\x3a" becomes 3 * 16 + 10 = 58, a colon. A cut-off or malformed escape is copied as it
        // stands.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] == 'x' &&
            hex_digit(field[i + 2]) >= 0 && hex_digit(field[i + 3]) >= 0) {
            out.push_back(
                static_cast<char>(hex_digit(field[i + 2]) * 16 + hex_digit(field[i + 3])));
            i += 3;
        } else if (field[i] == '\\' && i + 1 < field.size() && field[i + 1] == '\\') {
            out.push_back('\\');
            // Both backslashes are consumed together, so "\\x3a" yields the literal text "\x3a"
            // and is not decoded again.
            ++i;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

std::string short_key_id(std::uint64_t key_id) {
    char text[9];
    // Keeps the low 32 bits: 0x1234567890ABCDEF gives "90ABCDEF".
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(key_id & 0xffffffffu));
    return text;
}

std::vector<Key> parse_colon_listing(std::string_view text) {
    std::vector<Key> keys;
    enum class Where { none, primary, user_id, subkey } where = Where::none;
    for_each_line(text, [&](std::string_view line) {
        if (line.size() < 4) return;
        Fields f = split(line);
        std::string_view type = f.at(0);
        if (type == "pub" || type == "sec") {
            Key key;
            key.validity = first_char(f.at(1), '-');
            key.bits = number<int>(f.at(2));
            key.algorithm = number<int>(f.at(3));
            key.key_id = number<std::uint64_t>(f.at(4), 16);
            key.created = number<std::int64_t>(f.at(5));
            key.owner_trust = first_char(f.at(8), '-');
            key.disabled = f.at(11).find('D') != std::string_view::npos;
            key.revoked = key.validity == 'r';
            key.expired = key.validity == 'e';
            key.has_secret = type == "sec" || f.at(14).find('+') != std::string_view::npos;
            keys.push_back(std::move(key));
            where = Where::primary;
        } else if (keys.empty()) {
            // Also guards every keys.back() below.
            return;
        } else if (type == "fpr") {
            // A fingerprint after a subkey must not overwrite the primary key's.
            if (where == Where::primary) keys.back().fingerprint = std::string(f.at(9));
        } else if (type == "uid") {
            UserId uid;
            uid.validity = first_char(f.at(1), '-');
            // Unescaped only after the split, so an escaped colon cannot shift the fields.
            uid.text = unescape_colon_field(f.at(9));
            note_untrusted_text(uid.text);
            keys.back().user_ids.push_back(std::move(uid));
            where = Where::user_id;
        } else if (type == "sub" || type == "ssb") {
            // Both vectors grow together: the same index means the same subkey.
            keys.back().subkeys.push_back(number<std::uint64_t>(f.at(4), 16));
            keys.back().subkey_bits.push_back(number<int>(f.at(2)));
            where = Where::subkey;
        } else if (type == "rev") {
            // A key revocation (class 20) right on the primary key.
            if (where == Where::primary && f.at(10).substr(0, 2) == "20")
                keys.back().revoked = true;
        } else if (type == "sig") {
            // Skips signatures on the key itself or on subkeys; past this test the newest key has
            // a user ID.
            if (where != Where::user_id) return;
            Signature sig;
            sig.check = first_char(f.at(1), ' ');
            sig.signer = number<std::uint64_t>(f.at(4), 16);
            sig.date = number<std::int64_t>(f.at(5));
            sig.sig_class = std::string(f.at(10));
            keys.back().user_ids.back().signatures.push_back(std::move(sig));
        }
    });
    return keys;
}

}  // namespace pgp26
