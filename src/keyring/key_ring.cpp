#include "keyring/key_ring.hpp"

#include <unordered_map>

#include "keyring/listing_passes.hpp"
#include "platform/text.hpp"

namespace keyring {
namespace {

// The index: where each key's fingerprint, trust entry and signatures stand.
void link_keys(KeyRing& ring) {
    std::unordered_map<std::string_view, int> fingerprint, trust;
    std::unordered_map<std::string_view, std::vector<int>> signatures;
    fingerprint.reserve(ring.fingerprint_list.size());
    trust.reserve(ring.key_list.size() + 1);
    signatures.reserve(ring.key_list.size() + 1);
    for (std::size_t i = 0; i < ring.fingerprint_list.size(); ++i)
        fingerprint.emplace(ring.fingerprint_list[i].key_id.view(), static_cast<int>(i));
    for (std::size_t i = 0; i < ring.trust_list.size(); ++i)
        trust.emplace(ring.trust_list[i].key_id.view(), static_cast<int>(i));
    for (std::size_t i = 0; i < ring.signature_list.size(); ++i)
        signatures[ring.signature_list[i].key_id.view()].push_back(static_cast<int>(i));

    ring.links.clear();
    ring.links.reserve(ring.key_list.size());
    ring.signatures_by_key.clear();
    for (const KeyEntry& key : ring.key_list) {
        KeyLinks l;
        if (const auto f = fingerprint.find(key.key_id.view()); f != fingerprint.end())
            l.fingerprint = f->second;
        if (const auto t = trust.find(key.key_id.view()); t != trust.end()) l.trust = t->second;
        l.first_signature = static_cast<int>(ring.signatures_by_key.size());
        if (const auto s = signatures.find(key.key_id.view()); s != signatures.end()) {
            ring.signatures_by_key.insert(ring.signatures_by_key.end(), s->second.begin(),
                                          s->second.end());
            l.signature_count = static_cast<int>(s->second.size());
        }
        ring.links.push_back(l);
    }
}

}  // namespace

KeyRing parse_key_ring(const Listings& listings, const ListingLayout& layout_before) {
    KeyRing ring;
    ring.layout = layout_before;
    ring.long_key_ids = layout_before == long_layout;
    // The first pass decides the layout that the other three use.
    parse_fingerprints(listings.fingerprints, listings.gathered_ok, ring);
    parse_keys(listings.view, listings.gathered_ok, ring);
    parse_trust(listings.check, listings.gathered_ok, ring);
    parse_signatures(listings.check, listings.gathered_ok, ring);
    link_keys(ring);
    return ring;
}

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
    if (l.fingerprint >= 0)
        d.fingerprint = &ring.fingerprint_list[static_cast<std::size_t>(l.fingerprint)];
    if (l.trust >= 0) d.trust = &ring.trust_list[static_cast<std::size_t>(l.trust)];
    d.signatures.reserve(static_cast<std::size_t>(l.signature_count));
    for (int i = 0; i < l.signature_count; ++i) {
        const int at = ring.signatures_by_key[static_cast<std::size_t>(l.first_signature + i)];
        d.signatures.push_back(&ring.signature_list[static_cast<std::size_t>(at)]);
    }
    return d;
}

int key_count(const KeyRing& ring) {
    const auto& keys = ring.key_list;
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

bool is_blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string_view read_header_lines(platform::TextLines& lines, KeyRing& ring) {
    std::string_view line;
    for (int i = 1; i <= 3; ++i) {
        if (lines.eof()) {
            ++ring.missing_header_lines;
            line = {};
        } else {
            line = lines.read_line();
        }
    }
    return line;
}

bool is_trust_table_header(std::string_view line) {
    for (auto at = line.find("KeyID"); at != std::string_view::npos;
         at = line.find("KeyID", at + 1)) {
        const std::string_view after = line.substr(at + 5);
        const auto word = after.find_first_not_of(' ');
        if (word != 0 && word != std::string_view::npos && after.substr(word, 5) == "Trust")
            return true;
    }
    return false;
}

void skip_to_trust_table(platform::TextLines& lines) {
    while (!lines.eof()) {
        if (is_trust_table_header(lines.read_line())) return;
    }
}

bool is_key_line(std::string_view line) {
    return line.find("pub") != std::string_view::npos || line.find("sec") != std::string_view::npos;
}

bool is_revoked_key_line(std::string_view line, const ListingLayout& layout) {
    return platform::trimmed(cut(line, layout.view_user_id)) == "*** KEY REVOKED ***";
}

bool starts_key_line(std::string_view line) {
    return line.starts_with("pub") || line.starts_with("sec");
}

std::string_view before_first(std::string_view text, char c) {
    const auto at = text.find(c);
    if (at == std::string_view::npos) return {};
    return text.substr(0, at);
}

}  // namespace keyring
