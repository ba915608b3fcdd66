// The list operations and the four entry kinds.

#include "keyring/key_lists.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace keyring;

// An entry kind that knows how many of it are alive.
struct Tagged final : ListNode {
    // Construction and destruction are the only places that change the count, so live shows at any
    // moment whether an entry was leaked or freed too early.
    explicit Tagged(char t) : tag(t) { ++live; }
    ~Tagged() override { --live; }
    char tag;
    static inline int live = 0;
};

// The tags of a list, walked with the readers' idiom.
std::string tags(const KeyList& list) {
    std::string out;
    // The walk ends at a null result, so a list that was never initialised gives an empty string.
    for (auto* e = first_entry<Tagged>(list); e; e = next_entry(e))
        out.push_back(e->tag);
    return out;
}

// Two lists and the entries appended to them.
struct World {
    // The lists start out all-null; a case that needs the linked sentinels calls list_init or
    // fill_a first.
    KeyList a, b;
    // These only point at entries that the lists own, and they dangle once the entry is disposed
    // of or its list cleared.
    Tagged* e[4] = {};
    // Initialises a and appends entries tagged by the letters.
    void fill_a(const std::string& letters) {
        // Takes at most four letters, one for each slot of e.
        list_init(a);
        for (std::size_t i = 0; i < letters.size(); ++i)
            e[i] = list_append(a, std::make_unique<Tagged>(letters[i]));
    }
};

TEST(KeyListsTest, OperationsByTable) {
    // The wanted tags and the live count describe the state after run, while both lists still
    // exist.
    struct Case {
        std::string what;
        std::function<void(World&)> run;
        std::string want_a, want_b;
        int live;
    };
    const Case cases[] = {
        {"all-null list: nothing in it, clear does nothing",
         [](World& w) {
             EXPECT_EQ(list_first(w.a), nullptr);
             EXPECT_FALSE(list_is_empty(w.a));  // head.next is null, not the tail
             list_clear(w.a);
             EXPECT_EQ(w.a.head.next, nullptr);
             EXPECT_EQ(w.a.tail.prev, nullptr);
         },
         "", "", 0},
        {"init makes an empty list with linked sentinels",
         [](World& w) {
             list_init(w.a);
             EXPECT_TRUE(list_is_empty(w.a));
             EXPECT_EQ(list_first(w.a), nullptr);
             EXPECT_EQ(w.a.head.next, &w.a.tail);
             EXPECT_EQ(w.a.tail.prev, &w.a.head);
             EXPECT_EQ(w.a.head.prev, nullptr);
             EXPECT_EQ(w.a.tail.next, nullptr);
         },
         "", "", 0},
        {"append keeps the order; next of the last is null",
         [](World& w) {
             w.fill_a("abc");
             EXPECT_FALSE(list_is_empty(w.a));
             EXPECT_EQ(list_first(w.a), w.e[0]);
             EXPECT_EQ(list_next(w.e[0]), w.e[1]);
             EXPECT_EQ(list_next(w.e[2]), nullptr);
             EXPECT_EQ(list_next(nullptr), nullptr);
         },
         "abc", "", 3},
        {"appending a linked entry moves it to the end",
         [](World& w) {
             w.fill_a("abc");
             // This overload takes a reference to an entry that is already linked and only moves
             // it: a leaves the front, "abc" becomes "bca", and the live count stays 3.
             list_append(w.a, *w.e[0]);
         },
         "bca", "", 3},
        {"appending an entry of another list moves it over",
         [](World& w) {
             w.fill_a("abc");
             list_init(w.b);
             list_append(w.b, *w.e[1]);
         },
         "ac", "b", 3},
        {"appending to an all-null list sets it up first",
         [](World& w) {
             w.fill_a("ab");
             // b was never initialised. The entry 'a' moves over from the other list, then a new
             // 'z' follows, which leaves "b" in the first list and "az" here.
             list_append(w.b, *w.e[0]);
             list_append(w.b, std::make_unique<Tagged>('z'));
         },
         "b", "az", 3},
        {"insert before an entry",
         [](World& w) {
             w.fill_a("abc");
             // The second argument is the one that moves: c is taken from the end and put before
             // a, so "abc" becomes "cab".
             node_insert_before(*w.e[0], *w.e[2]);
         },
         "cab", "", 3},
        {"dispose frees the entry and closes the gap",
         [](World& w) {
             w.fill_a("abc");
             // The entry is deleted here, so e[1] must not be used afterwards. A null pointer is
             // accepted and changes nothing.
             dispose_entry(w.e[1]);
             dispose_entry(nullptr);
         },
         "ac", "", 2},
        {"clear frees all; the list fills again in append order",
         [](World& w) {
             w.fill_a("abc");
             list_clear(w.a);
             EXPECT_TRUE(list_is_empty(w.a));
             // Clearing a list that is already empty must leave its sentinels linked, or the
             // appends below would not work.
             list_clear(w.a);
             list_append(w.a, std::make_unique<Tagged>('d'));
             list_append(w.a, std::make_unique<Tagged>('e'));
         },
         "de", "", 2},
        {"init of a list that still holds entries frees them",
         [](World& w) {
             w.fill_a("abc");
             list_init(w.a);
             EXPECT_TRUE(list_is_empty(w.a));
         },
         "", "", 0},
        {"unlink hands the entry to the caller, who may append it again",
         [](World& w) {
             w.fill_a("abc");
             // From here on the caller owns the entry, and it would be freed at the end of the
             // lambda if it were not handed back.
             std::unique_ptr<ListNode> taken = node_unlink(*w.e[0]);
             ASSERT_EQ(taken.get(), w.e[0]);
             EXPECT_EQ(taken->prev, nullptr);
             EXPECT_EQ(taken->next, nullptr);
             EXPECT_EQ(node_unlink(*taken), nullptr);  // in no list: nothing to hand over
             list_append(w.a, *taken);                 // in no list: left alone
             EXPECT_EQ(tags(w.a), "bc");
             // The overload that takes the unique_ptr brings the ownership back to the list; the
             // one with a reference cannot, which is why it left the entry alone.
             list_append(w.a, std::move(taken));
         },
         "bca", "", 3},
        {"a sentinel is no entry",
         [](World& w) {
             w.fill_a("ab");
             // The sentinels are members of the list itself, not heap objects, so a unique_ptr to
             // one would delete memory that was never allocated on its own.
             EXPECT_EQ(node_unlink(w.a.head), nullptr);
             EXPECT_EQ(node_unlink(w.a.tail), nullptr);
             dispose_entry(&w.a.tail);
         },
         "ab", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block ends the lifetime of both lists before the count is checked for
            // zero.
            World w;
            c.run(w);
            EXPECT_EQ(tags(w.a), c.want_a);
            EXPECT_EQ(tags(w.b), c.want_b);
            EXPECT_EQ(Tagged::live, c.live);
        }
        EXPECT_EQ(Tagged::live, 0);  // a list frees what it holds when it ends
    }
}

TEST(KeyListsTest, EntryKindsCutTheirTextsAtTheirCapacities) {
    // 100 characters exceed every capacity checked here, the largest being 80, so each size below
    // is the capacity itself.
    const std::string long_text(100, 'x');
    const KeyEntry key(7, long_text, long_text, long_text);
    EXPECT_EQ(key.number, 7);
    EXPECT_EQ(key.key_id.size(), 8u);
    EXPECT_EQ(key.user_id.size(), 80u);
    EXPECT_EQ(key.email.size(), 50u);
    // A new entry is in no list, which its two null links show.
    EXPECT_EQ(key.prev, nullptr);
    EXPECT_EQ(key.next, nullptr);
    const FingerprintEntry fingerprint(long_text, long_text);
    EXPECT_EQ(fingerprint.key_id.size(), 8u);
    EXPECT_EQ(fingerprint.fingerprint.size(), 50u);
    const TrustEntry trust(long_text, long_text, long_text, long_text);
    EXPECT_EQ(trust.key_id.size(), 8u);
    EXPECT_EQ(trust.trust.size(), 15u);
    EXPECT_EQ(trust.validity.size(), 15u);
    EXPECT_EQ(trust.user_name.size(), 80u);
    const SignatureEntry signature(long_text, long_text, long_text);
    EXPECT_EQ(signature.key_id.size(), 8u);
    EXPECT_EQ(signature.signer_trust.size(), 15u);
    EXPECT_EQ(signature.signer_name.size(), 80u);
}

TEST(KeyListsTest, FourGlobalListsAndTheWalkByKind) {
    // The functions return references, so the addresses can be compared: four lists give six
    // pairs, and all must differ.
    KeyList* lists[] = {&fingerprint_list(), &key_list(), &trust_list(), &signature_list()};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(lists[i], lists[j]);
    // A second call must return the same object, as the lists are shared by whoever asks for them.
    EXPECT_EQ(&key_list(), lists[1]);

    KeyList mixed;
    list_init(mixed);
    list_append(mixed, std::make_unique<KeyEntry>(1, "AAAA0001", "One", ""));
    list_append(mixed, std::make_unique<TrustEntry>("AAAA0001", "", "", ""));
    auto* first = first_entry<KeyEntry>(mixed);
    // The entry is dereferenced next, so a null result has to end the test here.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->user_id.str(), "One");
    EXPECT_EQ(next_entry(first), nullptr);  // the walk by kind stops at another kind
    EXPECT_EQ(first_entry<SignatureEntry>(mixed), nullptr);
}

}  // namespace
