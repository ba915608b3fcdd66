#include "ring/trust_database.hpp"

#include <algorithm>

#include "files/reading.hpp"

namespace pgp26 {

namespace {

// The file is records of 40 bytes; each starts with its type.
constexpr std::size_t record_size = 40;
enum RecordType : std::uint8_t {
    unused = 0,
    version = 1,
    hash_table = 10,
    hash_list = 11,
    trust = 12,
    valid = 13,
    free_record = 254,
};
constexpr unsigned items_per_table_record = 9;  // record numbers from byte 2
constexpr unsigned items_per_list_record = 8;   // the next list record, then these
constexpr unsigned table_items = 256;           // a table spans 29 records
constexpr unsigned pgp_trust_model = 1;
constexpr unsigned min_cert_level = 2;  // gpg's default (an option of gpg.conf changes it)
constexpr unsigned trust_mask = 15;

unsigned byte_at(std::string_view r, std::size_t i) {
    return static_cast<unsigned char>(r[i]);
}

std::uint32_t be32(std::string_view r, std::size_t i) {
    return (std::uint32_t{byte_at(r, i)} << 24) | (byte_at(r, i + 1) << 16) |
           (byte_at(r, i + 2) << 8) | byte_at(r, i + 3);
}

Fingerprint fingerprint_at(std::string_view r, std::size_t i) {
    Fingerprint f{};
    for (std::size_t k = 0; k < f.size(); ++k)
        f[k] = static_cast<std::uint8_t>(byte_at(r, i + k));
    return f;
}

bool prefix_matches(const Fingerprint& f, const Fingerprint& path, std::size_t level) {
    return std::equal(path.begin(), path.begin() + static_cast<long>(level) + 1, f.begin());
}

}  // namespace

char trust_letter(unsigned value) {
    static const char letters[] = "-eqnmfu";
    const unsigned v = value & trust_mask;
    return v < 7 ? letters[v] : '?';
}

// Every item of every record once, as in a database gpg wrote: tables that
// lead to each other more often than that are not walked to their ends.
bool TrustDatabase::visit() {
    return ++visits_ <= bytes_.size() / record_size * items_per_table_record + table_items;
}

bool TrustDatabase::record(std::uint32_t number, std::string_view& into) const {
    const std::size_t count = bytes_.size() / record_size;
    if (number >= count) return false;
    into = std::string_view(bytes_).substr(number * record_size, record_size);
    switch (byte_at(into, 0)) {
        case unused:
        case hash_table:
        case hash_list:
        case trust:
        case valid:
        case free_record:
            return true;
        case version:
            return number == 0;
        default:
            return false;  // gpg stops at a record of another type
    }
}

// The items of the table at `table` (at level `level` of the fingerprint's
// bytes), as gpg's lookup walks them.
bool TrustDatabase::index_table(std::uint32_t table, std::size_t level, Fingerprint& path) {
    for (unsigned msb = 0; msb < table_items; ++msb) {
        if (!visit()) return false;
        std::string_view r;
        if (!record(table + msb / items_per_table_record, r) || byte_at(r, 0) != hash_table)
            return false;
        const std::uint32_t item = be32(r, 2 + 4 * (msb % items_per_table_record));
        if (item == 0) continue;
        path[level] = static_cast<std::uint8_t>(msb);
        if (!index_item(item, level, path)) return false;
    }
    return true;
}

bool TrustDatabase::index_item(std::uint32_t item, std::size_t level, const Fingerprint& path) {
    std::string_view r;
    if (!record(item, r)) return false;
    const unsigned type = byte_at(r, 0);
    if (type == hash_table) {
        // A table one byte further; gpg refuses more levels than bytes.
        if (level + 1 >= path.size()) return false;
        Fingerprint deeper = path;
        return index_table(item, level + 1, deeper);
    }
    // Only a trust record with this path's bytes is found by gpg here.
    auto add = [&](std::uint32_t number, std::string_view rec) {
        if (byte_at(rec, 0) != trust) return;
        const Fingerprint f = fingerprint_at(rec, 2);
        if (prefix_matches(f, path, level)) index_.emplace_back(f, number);
    };
    if (type != hash_list) {
        add(item, r);
        return true;
    }
    // A list of records, continued in further list records. A chain longer
    // than the file has records runs in a circle.
    const std::size_t limit = bytes_.size() / record_size;
    for (std::size_t steps = 0; steps < limit && visit(); ++steps) {
        for (unsigned i = 0; i < items_per_list_record; ++i) {
            const std::uint32_t number = be32(r, 6 + 4 * i);
            if (number == 0) continue;
            std::string_view entry;
            if (!record(number, entry)) return false;
            add(number, entry);
        }
        const std::uint32_t next = be32(r, 2);
        if (next == 0) return true;
        if (!record(next, r) || byte_at(r, 0) != hash_list) return false;
    }
    return false;
}

std::optional<TrustDatabase> TrustDatabase::parse(std::string bytes, const TrustNumbers& numbers,
                                                  std::int64_t now) {
    TrustDatabase db;
    db.bytes_ = std::move(bytes);
    if (db.bytes_.size() < record_size || db.bytes_.size() % record_size != 0) return std::nullopt;
    const std::string_view v = std::string_view(db.bytes_).substr(0, record_size);
    if (byte_at(v, 0) != version || v.substr(1, 3) != "gpg" || byte_at(v, 4) != 3)
        return std::nullopt;
    // Built with other numbers or another model, gpg builds it again first.
    if (byte_at(v, 5) != static_cast<unsigned>(numbers.marginals_needed) ||
        byte_at(v, 6) != static_cast<unsigned>(numbers.completes_needed) ||
        byte_at(v, 7) != static_cast<unsigned>(numbers.cert_depth) ||
        byte_at(v, 8) != pgp_trust_model || byte_at(v, 9) != min_cert_level)
        return std::nullopt;
    // So it does once its next check is due (0: none is).
    const std::uint32_t next_check = be32(v, 16);
    if (next_check != 0 && next_check <= now) return std::nullopt;
    const std::uint32_t table = be32(v, 36);
    if (table == 0) return std::nullopt;
    Fingerprint path{};
    // A table's items lead to at most every record once; more is a circle.
    if (!db.index_table(table, 0, path) || db.index_.size() > db.bytes_.size() / record_size)
        return std::nullopt;
    std::stable_sort(db.index_.begin(), db.index_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return db;
}

std::optional<TrustDatabase> TrustDatabase::read(const std::string& path,
                                                 const TrustNumbers& numbers, std::int64_t now) {
    std::optional<std::string> bytes = read_whole_file(path);
    if (!bytes) return std::nullopt;
    return parse(std::move(*bytes), numbers, now);
}

std::optional<KeyTrustRecord> TrustDatabase::find(const Fingerprint& fingerprint, bool& ok) const {
    auto at = std::lower_bound(index_.begin(), index_.end(), fingerprint,
                               [](const auto& entry, const Fingerprint& f) { return entry.first < f; });
    if (at == index_.end() || at->first != fingerprint) return std::nullopt;
    std::string_view r;
    if (!record(at->second, r)) {
        ok = false;
        return std::nullopt;
    }
    KeyTrustRecord out;
    out.owner_trust = static_cast<std::uint8_t>(byte_at(r, 22));
    out.min_owner_trust = static_cast<std::uint8_t>(byte_at(r, 24));
    std::uint32_t next = be32(r, 26);
    const std::size_t limit = bytes_.size() / record_size;
    for (std::size_t steps = 0; next != 0; ++steps) {
        std::string_view v;
        if (steps >= limit || !record(next, v) || byte_at(v, 0) != valid) {
            ok = false;
            return std::nullopt;
        }
        NameHash hash{};
        for (std::size_t k = 0; k < hash.size(); ++k)
            hash[k] = static_cast<std::uint8_t>(byte_at(v, 2 + k));
        out.validities.emplace_back(hash, static_cast<std::uint8_t>(byte_at(v, 22)));
        next = be32(v, 23);
    }
    return out;
}

ListedTrust listed_trust(const KeyTrustRecord* record, char key_state,
                         const std::vector<std::pair<char, NameHash>>& user_ids) {
    ListedTrust t;
    if (record != nullptr) {
        // The trust set for the key, or what trust signatures give it if more.
        unsigned owner = record->owner_trust & trust_mask;
        if (owner < record->min_owner_trust) owner = record->min_owner_trust;
        t.owner_trust = trust_letter(owner);
    }
    // A key's state comes before its validity, which is the best of its user IDs'.
    if (key_state == 'i' || key_state == 'r' || key_state == 'e') {
        t.validity = key_state;
    } else if (record != nullptr) {
        unsigned best = 0;
        for (const auto& v : record->validities)
            best = std::max(best, v.second & trust_mask);
        t.validity = trust_letter(best);
    }
    // An ultimately valid key's user IDs are so too, unless revoked or expired.
    const bool ultimate = t.validity == 'u';
    for (const auto& [state, hash] : user_ids) {
        char letter = '-';
        if (state == 'r' || state == 'e') {
            letter = state;
        } else if (ultimate) {
            letter = 'u';
        } else if (record != nullptr) {
            for (const auto& v : record->validities) {
                if (v.first != hash) continue;
                letter = trust_letter(v.second);
                break;
            }
        }
        t.user_ids.push_back(letter);
    }
    return t;
}

}  // namespace pgp26
