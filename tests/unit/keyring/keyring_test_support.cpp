/*
 * Builds the input for the key ring tests and flattens the parsed result for comparing. Fixture
 * files or literal texts become Listings for the parser, and the lists of the resulting KeyRing
 * become rows of plain strings in the same order. The PrintTo functions let a failed comparison
 * show those rows readably.
 */
#include "keyring_test_support.hpp"

#include "support/listing_stand_in.hpp"

namespace keyring_test {

using namespace keyring;

// The rows hold their own strings, so they stay valid after the ring is gone.
std::vector<KeyRow> key_rows(const KeyRing& ring) {
    std::vector<KeyRow> rows;
    for (const KeyEntry& e : ring.key_list)
        rows.push_back({e.number, e.key_id.str(), e.user_id.str(), e.email.str()});
    return rows;
}

std::vector<FingerprintRow> fingerprint_rows(const KeyRing& ring) {
    std::vector<FingerprintRow> rows;
    for (const FingerprintEntry& e : ring.fingerprint_list)
        rows.push_back({e.key_id.str(), e.fingerprint.str()});
    return rows;
}

std::vector<TrustRow> trust_rows(const KeyRing& ring) {
    std::vector<TrustRow> rows;
    for (const TrustEntry& e : ring.trust_list)
        rows.push_back({e.key_id.str(), e.trust.str(), e.validity.str(), e.user_name.str()});
    return rows;
}

std::vector<SignatureRow> signature_rows(const KeyRing& ring) {
    std::vector<SignatureRow> rows;
    for (const SignatureEntry& e : ring.signature_list)
        rows.push_back({e.key_id.str(), e.signer_trust.str(), e.signer_name.str(), e.user_id.str()});
    return rows;
}

// GoogleTest finds PrintTo by the namespace of its argument, so these overloads must stay in the
// namespace of the row types.
void PrintTo(const KeyRow& r, std::ostream* os) {
    *os << "{" << r.number << ", \"" << r.key_id << "\", \"" << r.user_id << "\", \"" << r.email
        << "\"}";
}
void PrintTo(const FingerprintRow& r, std::ostream* os) {
    *os << "{\"" << r.key_id << "\", \"" << r.fingerprint << "\"}";
}
void PrintTo(const TrustRow& r, std::ostream* os) {
    *os << "{\"" << r.key_id << "\", \"" << r.trust << "\", \"" << r.validity << "\", \""
        << r.user_name << "\"}";
}
void PrintTo(const SignatureRow& r, std::ostream* os) {
    *os << "{\"" << r.key_id << "\", \"" << r.signer_trust << "\", \"" << r.signer_name << "\"";
    // Shown only when set, as in a row written without its last field.
    if (!r.user_id.empty()) *os << ", \"" << r.user_id << "\"";
    *os << "}";
}

Listing listing(const std::optional<std::string>& text) {
    Listing l;
    // This asks whether a text was given, not whether it has content: an empty string still makes
    // a listing that was read.
    if (text) {
        l.state = Listing::State::read;
        l.text = *text;
    }
    return l;
}

Listings listings(const Texts& texts) {
    Listings l;
    // Set even when listings are missing; a test of a failed gathering clears it afterwards.
    l.gathered_ok = true;
    l.view = listing(texts.view);
    l.check = listing(texts.check);
    l.fingerprints = listing(texts.fingerprints);
    return l;
}

std::string fixture(const std::string& name) {
    const std::string text = velkor_test::listing_fixture(name);
    // A failed EXPECT does not stop the test, so the caller goes on with an empty text.
    EXPECT_FALSE(text.empty()) << "missing fixture " << name;
    return text;
}

std::string with_crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The input must have bare LF ends, as an existing CR LF would become CR CR LF.
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

Listings fixture_set(const std::string& set, bool crlf) {
    auto text = [&](const char* name) {
        const std::string t = fixture(set + "/" + name);
        return crlf ? with_crlf(t) : t;
    };
    // The order must match the members of Texts: view, check, fingerprints.
    return listings({text("kv.txt"), text("kc.txt"), text("kvc.txt")});
}

}  // namespace keyring_test
