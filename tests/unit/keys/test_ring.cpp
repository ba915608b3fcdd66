/*
 * Builds the text of three PGP listings from a description of keys and hands it to the key data
 * parser, with no PGP run and no ring read. What differs between the two layouts sits in two
 * constant tables, so the same code writes both. One pass over the keys extends the view,
 * fingerprint and check listings and a separate trust table, which goes in at the end of the check
 * listing.
 */
#include "test_ring.hpp"

#include <algorithm>
#include <cstdio>

#include "keys/key_data.hpp"

namespace keys_test {
namespace {

// Widens only: a text longer than the width is kept whole and pushes what follows to the right.
std::string pad(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// Where the two layouts differ.
struct Columns {
    const char* header;        // of the key view listings
    std::size_t id_digits;     // of a key ID
    const char* before_uid;    // between the date and the user ID
    std::size_t uid_indent;    // of the user ID line under a revoked key
    const char* table_header;  // of the trust table
    std::size_t word_width;    // of a trust word in the table
    const char* after_id;      // between the key ID and the trust in the table
    std::size_t signer_gap;    // blanks between a signature's trust and its signer
    const char* disabled;      // the key line's start for a disabled key
};

constexpr Columns pgp263{"Type Bits/KeyID    Date       User ID",
                         8,
                         " ",
                         30,
                         "  KeyID    Trust     Validity  User ID",
                         9,
                         " ",
                         12,
                         "pub-"};
constexpr Columns pgp23a{"Type bits/keyID   Date       User ID",
                         6,
                         "  ",
                         29,
                         "  KeyID   Trust      Validity  User ID",
                         10,
                         "  ",
                         13,
                         "pub@"};

std::string key_lines(const TestKey& k, const Columns& c, std::size_t revoked_indent) {
    // The ID is cut from the left: A0000001 gives 000001 with six digits. A key ID shorter than
    // the digits wanted makes substr throw.
    const std::string id = k.key_id.substr(k.key_id.size() - c.id_digits);
    const std::string line = std::string(k.disabled ? c.disabled : "pub ") + " 1024/" + id + " " +
                             pad(k.created, 10) + c.before_uid;
    if (k.revoked)
        return line + "*** KEY REVOKED ***\n" + std::string(revoked_indent, ' ') + k.user_id + "\n";
    return line + k.user_id + "\n";
}

}  // namespace

std::string fingerprint_for(unsigned n) {
    // Five numbers of eight hex digits and the closing null take 41 bytes.
    char hex[48];
    std::snprintf(hex, sizeof hex, "%08X%08X%08X%08X%08X", n, n * 7u, n * 13u, n * 31u, n * 97u);
    std::string out;
    // Offset 20 is the middle of the 40 digits and gets the double blank, so 1 gives "0000 0001
    // 0000 0007 0000  000D 0000 001F 0000 0061".
    for (std::size_t i = 0; i < 40; i += 4)
        out += (i == 0 ? "" : i == 20 ? "  " : " ") + std::string(hex + i, 4);
    return out;
}

keyring::Listings listings_of(const std::vector<TestKey>& keys, Layout layout) {
    const Columns& c = layout == Layout::pgp263 ? pgp263 : pgp23a;
    const std::string head =
        std::string("\nKey ring: '/home/anna/.pgp/pubring.pgp'\n") + c.header + "\n";
    std::string view = head, fingerprints = head, check = head, table;
    for (const TestKey& k : keys) {
        const std::string id = k.key_id.substr(k.key_id.size() - c.id_digits);
        view += key_lines(k, c, c.uid_indent);
        fingerprints +=
            key_lines(k, c, c.uid_indent) + "          Key fingerprint =  " + k.fingerprint + "\n";
        // The check listing sets a revoked key's user ID two columns further right than the view
        // does, 32 instead of 30 for pgp263.
        check += key_lines(k, c, c.uid_indent + 2);
        table += std::string(k.revoked ? "#" : k.own ? "*" : " ") + " " + id + c.after_id +
                 pad(k.trust, c.word_width) + " " + pad(k.validity, 10) + k.user_id + "\n";
        for (const auto& [trust, signer] : k.signatures) {
            check += "sig!      " + id + " 1995/08/02  " + signer + "\n";
            // The blanks put the signer's trust under the key's own trust. For pgp263, flag,
            // blank, eight digits and blank make 11 characters, as do "c" and 10 blanks; for
            // pgp23a both come to 10.
            table += "c" + std::string(10 - (c.word_width - 9), ' ') + pad(trust, c.word_width) +
                     std::string(c.signer_gap, ' ') + signer + "\n";
        }
    }
    view += std::to_string(keys.size()) + " matching keys found.\n";
    fingerprints += std::to_string(keys.size()) + " matching keys found.\n";
    check += "\n" + std::string(c.table_header) + "\n" + table;
    keyring::Listings l;
    // Marks the listings as gathered although no program ran.
    l.gathered_ok = true;
    l.view = {keyring::Listing::State::read, view};
    l.check = {keyring::Listing::State::read, check};
    l.fingerprints = {keyring::Listing::State::read, fingerprints};
    return l;
}

void use_keys(const std::vector<TestKey>& keys, Layout layout) {
    keys::parse_key_listings(listings_of(keys, layout));
}

}  // namespace keys_test
