#pragma once
// The four key lists that hold what PGP's key listings say: keys,
// fingerprints, trust lines and signatures. Each is a doubly linked list
// with a head and a tail sentinel inside the list record; entries begin
// with the common node header and add their fields.
//
// Ownership: an entry that is in a list belongs to that list and is freed
// by dispose_entry or list_clear (or when the list itself ends). A new
// entry is handed to a list as a std::unique_ptr; an entry taken out of
// its list with node_unlink comes back as one.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/fixed_text.hpp"

namespace keyring {

struct ListNode {
    ListNode* prev = nullptr;
    ListNode* next = nullptr;

    ListNode() = default;
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;
    virtual ~ListNode() = default;
};

// One key line of the key view listing.
struct KeyEntry final : ListNode {
    KeyEntry(std::int32_t number_, std::string_view key_id_, std::string_view user_id_,
             std::string_view email_)
        : number(number_), key_id(key_id_), user_id(user_id_), email(email_) {}

    std::int32_t number = 0;  // position among the key lines, from 1
    platform::FixedText<8> key_id;
    platform::FixedText<80> user_id;  // as listed, address in angle brackets included
    platform::FixedText<50> email;    // the address without the brackets
};

// One key of the fingerprint listing.
struct FingerprintEntry final : ListNode {
    FingerprintEntry(std::string_view key_id_, std::string_view fingerprint_)
        : key_id(key_id_), fingerprint(fingerprint_) {}

    platform::FixedText<8> key_id;
    platform::FixedText<50> fingerprint;
};

// One line of the key check listing after its header.
struct TrustEntry final : ListNode {
    TrustEntry(std::string_view key_id_, std::string_view trust_, std::string_view validity_,
               std::string_view user_name_)
        : key_id(key_id_), trust(trust_), validity(validity_), user_name(user_name_) {}

    platform::FixedText<8> key_id;  // empty for a line that is no key line
    platform::FixedText<15> trust;
    platform::FixedText<15> validity;
    platform::FixedText<80> user_name;
};

// One signature line of the key check listing.
struct SignatureEntry final : ListNode {
    SignatureEntry(std::string_view key_id_, std::string_view signer_trust_,
                   std::string_view signer_name_)
        : key_id(key_id_), signer_trust(signer_trust_), signer_name(signer_name_) {}

    platform::FixedText<8> key_id;  // of the key that the signature belongs to
    platform::FixedText<15> signer_trust;
    platform::FixedText<80> signer_name;
};

// One list. A list record starts all-null (every link null) and becomes an
// empty list with list_init; it frees the entries it still holds when it
// ends.
struct KeyList {
    ListNode head;
    ListNode tail;

    KeyList() = default;
    KeyList(const KeyList&) = delete;
    KeyList& operator=(const KeyList&) = delete;
    ~KeyList();
};

// Sets up the sentinels of an empty list. Entries that a list still holds
// are disposed of first, so that none is lost or left linked to it.
void list_init(KeyList& list);
// True when head.next is the tail sentinel (so false for an all-null list).
bool list_is_empty(const KeyList& list);
// The first entry; null when the list is empty or all-null.
ListNode* list_first(const KeyList& list);
// The entry after this one; null after the last entry (its next node is the
// tail sentinel, the only node whose next link is null), and for null.
ListNode* list_next(const ListNode* entry);

// Appends a new entry, which the list then owns; returns it. An all-null
// list is set up first.
template <class Entry>
Entry* list_append(KeyList& list, std::unique_ptr<Entry> entry);
// Moves an entry that is in a list (this one or another) to the end of this
// list. An entry that is in no list is left alone: it has an owner outside
// the lists and must be handed over as a unique_ptr.
void list_append(KeyList& list, ListNode& entry);

// Links `node` before `anchor`, taking it out of where it was first; it then
// belongs to the anchor's list (a node that was in no list must have been
// released by its owner).
void node_insert_before(ListNode& anchor, ListNode& node);
// Takes an entry out of its list; the caller then owns it. Null for an
// entry that is in no list, and for a sentinel.
[[nodiscard]] std::unique_ptr<ListNode> node_unlink(ListNode& entry);
// Takes an entry out of its list and frees it. An entry in no list is left
// alone.
void dispose_entry(ListNode* entry);
// Disposes of every entry; the list is empty afterwards (an all-null list
// stays as it is).
void list_clear(KeyList& list);

// The walking idiom with the entry kind of a list: null at the end, or at
// an entry of another kind.
template <class Entry>
Entry* first_entry(const KeyList& list) {
    return dynamic_cast<Entry*>(list_first(list));
}
template <class Entry>
Entry* next_entry(const Entry* entry) {
    return dynamic_cast<Entry*>(list_next(entry));
}

// The four global lists.
KeyList& fingerprint_list();
KeyList& key_list();
KeyList& trust_list();
KeyList& signature_list();

namespace detail {
void adopt_at_end(KeyList& list, ListNode* entry);
}

template <class Entry>
Entry* list_append(KeyList& list, std::unique_ptr<Entry> entry) {
    Entry* raw = entry.release();
    detail::adopt_at_end(list, raw);
    return raw;
}

}  // namespace keyring
