#pragma once
// The key ring as PGP's three key listings show it: four lists of records
// (keys, fingerprints, trust lines, signatures) in the order of the listing
// lines they come from, the layout the listings were read in, and the
// length of the longest name. Parsing is a function from the three listing
// texts to this value; it touches no file, no screen and no global.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keyring/entry_text.hpp"
#include "keyring/listing_layout.hpp"

namespace keyring {

// One key line of the key view listing.
struct KeyEntry {
    std::int32_t number = 0;  // position among the key lines, from 1
    EntryText<8> key_id;
    EntryText<80> user_id;  // as listed, address in angle brackets included
    EntryText<50> email;    // the address without the brackets
    bool revoked = false;   // the key carries a revocation certificate
    bool disabled = false;  // the key is disabled
    // The key's creation date as a number YYYYMMDD (19950314 for
    // "1995/03/14"); 0 when the listing shows none.
    std::int32_t created = 0;
};

// One key of the fingerprint listing.
struct FingerprintEntry {
    EntryText<8> key_id;
    EntryText<50> fingerprint;
};

// One line of the key check listing's trust table.
struct TrustEntry {
    EntryText<8> key_id;  // empty for a line that is no key line
    EntryText<15> trust;
    EntryText<15> validity;
    EntryText<80> user_name;
    // PGP's "*" in the line's first column: the key is on the user's secret
    // key ring too, as an ultimately trusted introducer (the user's own key).
    bool own = false;
};

// One signature line of the key check listing's trust table.
struct SignatureEntry {
    EntryText<8> key_id;  // of the key that the signature belongs to
    EntryText<15> signer_trust;
    EntryText<80> signer_name;
    // The user ID it certifies when that is a further user ID of the key
    // (its line came before the signature's); empty for the key's first.
    EntryText<80> user_id;
};

// Where a key's entries stand in the other lists (positions from 0; -1 for
// none), made by the parse.
struct KeyLinks {
    int fingerprint = -1;     // the first fingerprint entry with the key's ID
    int trust = -1;           // the first trust entry with the key's ID
    int first_signature = 0;  // into KeyRing::signatures_by_key
    int signature_count = 0;
    bool shared_key_id = false;  // another key of the key list has the same key ID
};

struct KeyRing {
    std::vector<FingerprintEntry> fingerprint_list;
    std::vector<KeyEntry> key_list;
    std::vector<TrustEntry> trust_list;
    std::vector<SignatureEntry> signature_list;
    // The layout the listings were cut in; all zero until one was decided.
    ListingLayout layout;
    bool long_key_ids = false;  // eight-character key IDs (false until decided)
    // Every listing read is valid UTF-8 (as today's PGP writes GnuPG's user
    // IDs): its texts are characters, each shown as its CP437 cell.
    // Otherwise (a PGP 2.x listing with Latin-1 bytes) each byte is a CP437
    // cell. The texts themselves keep the listing's bytes either way, since
    // they go back to PGP on its command line.
    bool utf8_listings = true;
    // The longest name among the key lines, a name being the user ID before
    // its first "<", trimmed, in characters; 0 when there is none.
    int longest_name = 0;
    // Header lines missing from the fingerprint and key view listings; the
    // gathering shows the key data error screen once for each.
    int missing_header_lines = 0;
    // The index of the parse: links[i] for key_list[i], and the positions in
    // signature_list of the keys' signatures, one run for each key ID in
    // listing order (keys that share a key ID share its run).
    std::vector<KeyLinks> links;
    std::vector<int> signatures_by_key;
    // Every key ID of the key list has the same length and is upper-case hex,
    // as PGP prints them: one ID then contains another only when the two are
    // equal, so that links[i].shared_key_id tells whether PGP's "0x" search
    // for key i's ID finds another key too. Made by the parse.
    bool uniform_key_ids = false;
};

// One listing as the gathering found it.
struct Listing {
    enum class State { missing, unreadable, read };
    State state = State::missing;
    std::string text;  // when read
};

struct Listings {
    bool gathered_ok = false;  // false: every list gets its placeholder entry
    Listing view;              // OUTPUT.1, the key view listing (-kv)
    Listing check;             // OUTPUT.2, the key check listing (-kc)
    Listing fingerprints;      // OUTPUT.3, the key view listing with fingerprints (-kvc)
};

// Parses the three listings. The fingerprint listing decides the layout for
// all three; when it is missing, the layout of the parse before (handed in)
// stays in force. A list whose listing is missing (or every list, when
// gathering failed) holds its placeholder entry; one whose listing could not
// be read stays empty. Each listing's text is given up as soon as its passes
// are done (hand the listings over with std::move to keep the parse's peak
// memory low).
KeyRing parse_key_ring(Listings listings, const ListingLayout& layout_before = {});

// The number of keys there is data for: the key list's length, but 0 when it
// holds only the placeholder of a key view listing that could not be used.
int key_count(const KeyRing& ring);

// What belongs to a key of the key list: the first fingerprint and trust
// entries with its key ID (exact comparison; null when there is none), and
// the signatures filed under its key ID, in listing order.
struct KeyDetails {
    const FingerprintEntry* fingerprint = nullptr;
    const TrustEntry* trust = nullptr;
    std::vector<const SignatureEntry*> signatures;
};
// The details of the key numbered `number` (1 .. key_list size; empty for
// any other), found through the parse's index at once, whatever the size of
// the ring (a ring without the index is searched).
KeyDetails details_of(const KeyRing& ring, int number);

// The first fingerprint and trust entries with this key ID (exact
// comparison), or null; and every signature filed under it, in listing
// order. These walk the lists.
const FingerprintEntry* find_fingerprint(const KeyRing& ring, std::string_view key_id);
const TrustEntry* find_trust(const KeyRing& ring, std::string_view key_id);
std::vector<const SignatureEntry*> signatures_of(const KeyRing& ring, std::string_view key_id);

// The other keys of the key list (numbers from 1, in list order) that PGP's
// search for "0x" and the ID of key `number` finds as well: those whose
// listed ID contains that ID (trimmed), in any case. At once through the
// parse's index when the ring's IDs are uniform; otherwise the key list is
// searched. Empty for a number that is no key.
std::vector<int> others_with_key_id(const KeyRing& ring, int number);

// True for an empty text or one of blanks only.
bool is_blank(std::string_view text);

}  // namespace keyring
