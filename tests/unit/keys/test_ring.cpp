#include "test_ring.hpp"

#include <algorithm>
#include <cstdio>

#include "keys/key_data.hpp"

namespace keys_test {
namespace {

std::string pad(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

const std::string head =
    "\nKey ring: '/home/anna/.pgp/pubring.pgp'\nType Bits/KeyID    Date       User ID\n";

// The key line and the user ID line of a revoked key.
std::string key_lines(const TestKey& k, const char* lead_for_revoked) {
    std::string line = std::string(k.disabled ? "pub-" : "pub ") + " 1024/" + k.key_id +
                       " 1995/03/14 ";
    if (k.revoked) return line + "*** KEY REVOKED ***\n" + lead_for_revoked + k.user_id + "\n";
    return line + k.user_id + "\n";
}

}  // namespace

std::string fingerprint_for(unsigned n) {
    char hex[48];
    std::snprintf(hex, sizeof hex, "%08X%08X%08X%08X%08X", n, n * 7u, n * 13u, n * 31u, n * 97u);
    std::string out;
    for (std::size_t i = 0; i < 40; i += 4)
        out += (i == 0 ? "" : i == 20 ? "  " : " ") + std::string(hex + i, 4);
    return out;
}

keyring::Listings listings_of(const std::vector<TestKey>& keys) {
    const std::string thirty(30, ' ');
    std::string view = head, fingerprints = head, check = head, table;
    for (const TestKey& k : keys) {
        view += key_lines(k, thirty.c_str());
        fingerprints += key_lines(k, thirty.c_str()) + "          Key fingerprint =  " +
                        k.fingerprint + "\n";
        check += key_lines(k, std::string(32, ' ').c_str());
        table += std::string(k.revoked ? "#" : " ") + " " + k.key_id + " " + pad(k.trust, 9) + " " +
                 pad(k.validity, 9) + " " + k.user_id + "\n";
        for (const auto& [trust, signer] : k.signatures) {
            check += "sig!      01234567 1995/08/02  " + signer + "\n";
            table += "c          " + pad(trust, 9) + std::string(12, ' ') + signer + "\n";
        }
    }
    view += std::to_string(keys.size()) + " matching keys found.\n";
    fingerprints += std::to_string(keys.size()) + " matching keys found.\n";
    check += "\n  KeyID    Trust     Validity  User ID\n" + table;
    keyring::Listings l;
    l.gathered_ok = true;
    l.view = {keyring::Listing::State::read, view};
    l.check = {keyring::Listing::State::read, check};
    l.fingerprints = {keyring::Listing::State::read, fingerprints};
    return l;
}

void use_keys(const std::vector<TestKey>& keys) {
    keys::parse_key_listings(listings_of(keys));
}

}  // namespace keys_test
