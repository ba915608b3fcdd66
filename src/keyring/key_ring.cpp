/*
 * Answers questions about a parsed key ring without changing it: which records belong to a key,
 * how many keys there are, and which others a search for its ID would find. Lookups by key number
 * use the parse's index where it exists and otherwise walk the lists. The pointers handed out lead
 * into the ring's own vectors, so they hold only while the ring lives and those lists stay
 * unchanged.
 */
#include "keyring/key_ring.hpp"

#include "codec/text.hpp"

namespace keyring {

KeyDetails details_of(const KeyRing& ring, int number) {
    KeyDetails d;
    if (number < 1 || number > static_cast<int>(ring.key_list.size())) return d;
    const auto n = static_cast<std::size_t>(number - 1);
    if (ring.links.size() != ring.key_list.size()) {
        const std::string_view key_id = ring.key_list[n].key_id.view();
        d.fingerprint = find_fingerprint(ring, key_id);
        d.trust = find_trust(ring, key_id);
        d.signatures = signatures_of(ring, key_id);
        return d;
    }
    const KeyLinks& l = ring.links[n];
    // The links use -1 for no entry; cast without this test, it would become a huge index.
    if (l.fingerprint >= 0)
        d.fingerprint = &ring.fingerprint_list[static_cast<std::size_t>(l.fingerprint)];
    if (l.trust >= 0) d.trust = &ring.trust_list[static_cast<std::size_t>(l.trust)];
    d.signatures.reserve(static_cast<std::size_t>(l.signature_count));
    for (int i = 0; i < l.signature_count; ++i) {
        // With first_signature 4 and signature_count 2, elements 4 and 5 of signatures_by_key give
        // the positions in signature_list.
        const int at = ring.signatures_by_key[static_cast<std::size_t>(l.first_signature + i)];
        d.signatures.push_back(&ring.signature_list[static_cast<std::size_t>(at)]);
    }
    return d;
}

int key_count(const KeyRing& ring) {
    const auto& keys = ring.key_list;
    // A lone key that has an ID counts as 1; the placeholder needs the empty ID and this exact
    // text together.
    if (keys.size() == 1 && keys.front().key_id.empty() && keys.front().user_id == "Key ring error")
        return 0;
    return static_cast<int>(keys.size());
}

const FingerprintEntry* find_fingerprint(const KeyRing& ring, std::string_view key_id) {
    for (const FingerprintEntry& e : ring.fingerprint_list)
        if (e.key_id == key_id) return &e;
    return nullptr;
}

const TrustEntry* find_trust(const KeyRing& ring, std::string_view key_id) {
    for (const TrustEntry& e : ring.trust_list)
        if (e.key_id == key_id) return &e;
    return nullptr;
}

std::vector<const SignatureEntry*> signatures_of(const KeyRing& ring, std::string_view key_id) {
    std::vector<const SignatureEntry*> found;
    for (const SignatureEntry& e : ring.signature_list)
        if (e.key_id == key_id) found.push_back(&e);
    return found;
}

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// PGP's test: `id` is a substring of `listed`, in any case.
bool contains_in_any_case(std::string_view listed, std::string_view id) {
    if (id.size() > listed.size()) return false;
    // For the id "ab12" in "00AB12FF" the starts 0 to 4 are possible, and the one at 2 matches. An
    // empty id matches at once.
    for (std::size_t at = 0; at + id.size() <= listed.size(); ++at) {
        std::size_t i = 0;
        while (i < id.size() && upper(listed[at + i]) == upper(id[i]))
            ++i;
        if (i == id.size()) return true;
    }
    return false;
}

}  // namespace

std::vector<int> others_with_key_id(const KeyRing& ring, int number) {
    std::vector<int> found;
    const std::size_t count = ring.key_list.size();
    if (number < 1 || number > static_cast<int>(count)) return found;
    const auto n = static_cast<std::size_t>(number - 1);
    const bool indexed = ring.uniform_key_ids && ring.links.size() == count;
    // The flag says only that another key has the ID, not which one, so a shared ID still needs
    // the walk below.
    if (indexed && !ring.links[n].shared_key_id) return found;
    const std::string_view id = codec::trimmed_view(ring.key_list[n].key_id.view());
    for (std::size_t i = 0; i < count; ++i)
        if (i != n && contains_in_any_case(ring.key_list[i].key_id.view(), id))
            found.push_back(static_cast<int>(i) + 1);
    return found;
}

bool is_blank(std::string_view text) {
    // Only the space counts as blank; a tab does not.
    return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace keyring
