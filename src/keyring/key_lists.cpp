/*
 * Keeps key entries in doubly linked lists whose links lie in the entries themselves, between a
 * head and a tail sentinel that are part of the list. A list owns its entries and deletes them
 * through a ListNode pointer, so they must come from `new`, and derived types need a virtual
 * destructor there. Adding to a list whose links are still null sets up its sentinels first. The
 * four lists at the end are shared by all callers.
 */
#include "keyring/key_lists.hpp"

namespace keyring {
namespace {

// An entry in a list has both neighbours; a sentinel lacks one of them, and
// an entry in no list has neither.
bool in_a_list(const ListNode& node) {
    return node.prev != nullptr && node.next != nullptr;
}

bool is_all_null(const KeyList& list) {
    return list.head.next == nullptr && list.tail.prev == nullptr;
}

// The link operation itself: the neighbours are joined, both links cleared.
void unlink_links(ListNode& node) {
    if (node.prev != nullptr) node.prev->next = node.next;
    if (node.next != nullptr) node.next->prev = node.prev;
    node.prev = nullptr;
    node.next = nullptr;
}

}  // namespace

KeyList::~KeyList() {
    list_clear(*this);
}

void list_init(KeyList& list) {
    // Frees entries from earlier use, which would be lost once the sentinels point at each other.
    list_clear(list);
    list.head.prev = nullptr;
    list.tail.next = nullptr;
    list.head.next = &list.tail;
    list.tail.prev = &list.head;
}

bool list_is_empty(const KeyList& list) {
    return list.head.next == &list.tail;
}

ListNode* list_first(const KeyList& list) {
    if (list_is_empty(list)) return nullptr;
    // In a list not yet set up this is null, so list_clear and the destructor work there too.
    return list.head.next;
}

ListNode* list_next(const ListNode* entry) {
    if (entry == nullptr) return nullptr;
    ListNode* after = entry->next;
    // Only the tail has no next, so reaching it means that `entry` was the last.
    if (after == nullptr || after->next == nullptr) return nullptr;
    return after;
}

void node_insert_before(ListNode& anchor, ListNode& node) {
    // Must come before anchor.prev is read: if the node already stands right before the anchor,
    // anchor.prev would be the node itself and it would link to itself.
    unlink_links(node);
    node.prev = anchor.prev;
    node.next = &anchor;
    if (anchor.prev != nullptr) anchor.prev->next = &node;
    anchor.prev = &node;
}

namespace detail {

// Takes over an entry that is in no list yet, which list_append would ignore.
void adopt_at_end(KeyList& list, ListNode* entry) {
    if (entry == nullptr) return;
    if (is_all_null(list)) list_init(list);
    node_insert_before(list.tail, *entry);
}

}  // namespace detail

void list_append(KeyList& list, ListNode& entry) {
    if (!in_a_list(entry)) return;
    if (is_all_null(list)) list_init(list);
    node_insert_before(list.tail, entry);
}

// Ownership passes to the caller, so dropping the result deletes the entry, as dispose_entry does
// on purpose.
std::unique_ptr<ListNode> node_unlink(ListNode& entry) {
    if (!in_a_list(entry)) return nullptr;
    unlink_links(entry);
    return std::unique_ptr<ListNode>(&entry);
}

void dispose_entry(ListNode* entry) {
    if (entry == nullptr) return;
    std::unique_ptr<ListNode> freed = node_unlink(*entry);
}

void list_clear(KeyList& list) {
    ListNode* entry = list_first(list);
    while (entry != nullptr) {
        // Read first, because disposing of the entry destroys its links.
        ListNode* following = list_next(entry);
        dispose_entry(entry);
        entry = following;
    }
}

// Built on the first call, like the three lists below; at program end the destructor frees what is
// left.
KeyList& fingerprint_list() {
    static KeyList instance;
    return instance;
}

KeyList& key_list() {
    static KeyList instance;
    return instance;
}

KeyList& trust_list() {
    static KeyList instance;
    return instance;
}

KeyList& signature_list() {
    static KeyList instance;
    return instance;
}

}  // namespace keyring
