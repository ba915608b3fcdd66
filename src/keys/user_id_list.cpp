/*
 * Builds the names that the key lists show, one entry and one mark per key in ring order. A user
 * ID is reduced to its name, cut by characters and decoded to cells; entries that look the same at
 * the column's width are then replaced in two rounds, first by address or key ID, then by key ID
 * alone. The column width only grows during these rounds and stays within the entry capacity.
 */
#include "keys/user_id_list.hpp"

#include <algorithm>
#include <unordered_map>

#include "keys/key_choice.hpp"
#include "keys/shown_text.hpp"

namespace keys {

UserIdList& user_id_list() {
    static UserIdList instance;
    return instance;
}

std::string shown_name(std::string_view user_id, bool utf8) {
    const std::size_t bracket = user_id.find('<');
    // With the bracket at 1-based position p the name is its first p - 2
    // characters.
    if (bracket != std::string_view::npos) {
        // For "Ann <a@b>" the bracket is at index 4: "Ann " loses its last character and leaves
        // "Ann". An ID that starts with "<" or " <" leaves nothing and falls through to the
        // 40-character cut.
        const std::string_view name = without_last_character(user_id.substr(0, bracket), utf8);
        if (!name.empty()) return std::string(name);
    }
    return std::string(first_characters(user_id, 40, utf8));
}

std::string entry_text(std::string_view user_id, bool utf8) {
    // The cut counts characters, not bytes: 23 two-byte letters stay 46 bytes here and shrink to
    // 23 cells only in shown_cells.
    return std::string(first_characters(shown_name(user_id, utf8), entry_capacity, utf8));
}

UserIdEntry user_id_entry(std::string_view user_id, bool utf8) {
    return UserIdEntry(shown_cells(entry_text(user_id, utf8), utf8));
}

namespace {

constexpr int width_limit = static_cast<int>(entry_capacity);

// The entries that look the same when cut to `width`, in groups of two or
// more (entry numbers from 0, in list order).
std::vector<std::vector<std::size_t>> look_alikes(const std::vector<std::string>& entries,
                                                  int width) {
    // The map's keys are views into `entries`, so the strings must not change while it is in use.
    std::unordered_map<std::string_view, std::size_t> group_of;
    std::vector<std::vector<std::size_t>> groups;
    group_of.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Only the visible part is compared: at width 10, "Christopher A" and "Christopher B" both
        // show "Christophe" and fall into one group.
        const std::string_view shown =
            std::string_view(entries[i]).substr(0, static_cast<std::size_t>(width));
        // A new text gets the current number of groups as its index, which is the place of the
        // group appended next.
        const auto [at, added] = group_of.try_emplace(shown, groups.size());
        if (added) groups.emplace_back();
        groups[at->second].push_back(i);
    }
    // Erasing shifts the groups and makes the map's indexes stale, so it waits until all entries
    // are sorted in.
    std::erase_if(groups, [](const auto& g) { return g.size() < 2; });
    return groups;
}

// The address of a key as the list shows it, cut to an entry; empty when
// the listing gave none.
std::string address_cells(const keyring::KeyRing& ring, const keyring::KeyEntry& key) {
    const std::string_view email = key.email.view();
    // An email counts only if the user ID has a "<"; otherwise the empty result sends the caller
    // to the key ID.
    if (email.empty() || key.user_id.view().find('<') == std::string_view::npos) return {};
    return shown_cells(first_characters(email, entry_capacity, ring.utf8_listings),
                       ring.utf8_listings);
}

int longest(const std::vector<std::string>& texts) {
    std::size_t n = 0;
    for (const std::string& t : texts)
        n = std::max(n, t.size());
    return static_cast<int>(n);
}

}  // namespace

std::uint8_t mark_of(const UserIdList& list, int entry) {
    // Numbers start at 1, so 0 is out of range like those past the end.
    if (entry < 1 || entry > static_cast<int>(list.mark.size())) return entry_mark::none;
    return list.mark[static_cast<std::size_t>(entry - 1)];
}

UserIdList make_user_id_list(const keyring::KeyRing& ring) {
    UserIdList list;
    const int count = keyring::key_count(ring);
    const bool utf8 = ring.utf8_listings;
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(count));
    list.mark.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const keyring::KeyEntry& key = ring.key_list[static_cast<std::size_t>(i)];
        entries.push_back(shown_cells(entry_text(key.user_id.view(), utf8), utf8));
        // A key both revoked and disabled is marked as revoked.
        list.mark.push_back(key.revoked    ? entry_mark::revoked
                            : key.disabled ? entry_mark::disabled
                                           : entry_mark::none);
    }
    const int longest_name = std::clamp(ring.longest_name, 0, width_limit);
    // A longest name of 0 or less, as the ring gives it, makes the longest entry set the width
    // instead.
    int width = longest_name > 0 ? longest_name : longest(entries);

    // Look-alikes show their addresses where those differ, else their key
    // IDs; the column widens to show them whole.
    std::vector<std::string> told_apart(entries.size());
    for (const auto& group : look_alikes(entries, width)) {
        std::unordered_map<std::string, int> uses;
        std::vector<std::string> addresses;
        for (const std::size_t i : group) {
            addresses.push_back(address_cells(ring, ring.key_list[i]));
            // Addresses are counted within the group, and all of them before any is chosen. If
            // three keys share a name and have the addresses a@x, a@x and b@x, the third shows b@x
            // and the first two their key IDs.
            ++uses[addresses.back()];
        }
        for (std::size_t k = 0; k < group.size(); ++k) {
            const std::size_t i = group[k];
            told_apart[i] = !addresses[k].empty() && uses[addresses[k]] == 1
                                ? addresses[k]
                                : key_id_word(ring.key_list[i].key_id);
            // Without the widening, a replacement longer than the names could be cut where it
            // differs from another.
            width = std::max(width, std::min(static_cast<int>(told_apart[i].size()), width_limit));
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!told_apart[i].empty()) entries[i] = told_apart[i];
    // An address may now look like another entry: those go by key ID.
    for (const auto& group : look_alikes(entries, width))
        for (const std::size_t i : group) {
            // The groups were complete before this loop and hold entry numbers, not views, so
            // entries can be overwritten here. Every member changes, including one whose own name
            // happened to equal another key's address.
            entries[i] = key_id_word(ring.key_list[i].key_id);
            width = std::max(width, std::min(static_cast<int>(entries[i].size()), width_limit));
        }

    list.entry.reserve(entries.size());
    for (const std::string& e : entries)
        list.entry.emplace_back(e);
    list.count = count;
    // Set last, as either round may have widened the column.
    list.names_width = width;
    return list;
}

}  // namespace keys
