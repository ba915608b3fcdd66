// The key list entries' texts: the capacity is enforced when a value is set,
// and a value is kept whole whether it is stored inside the text or on the
// heap.

#include "keyring/entry_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Text = keyring::EntryText<15>;

TEST(EntryTextTest, ValuesUpToTheCapacityAreKeptAndLongerOnesCut) {
    static_assert(sizeof(Text) == 12 && sizeof(keyring::EntryText<80>) == 12);
    const struct {
        std::string value;
        std::string kept;
        bool fits;
    } cases[] = {
        {"", "", true},
        {"marginal", "marginal", true},
        {"elevenchars", "elevenchars", true},    // the most kept inside the text
        {"twelve chars", "twelve chars", true},  // the fewest kept on the heap
        {"fifteen chars!!", "fifteen chars!!", true},
        {"sixteen chars!!!", "sixteen chars!!", false},
        {std::string(300, 'x'), std::string(15, 'x'), false},
        {std::string("a\0b", 3), std::string("a\0b", 3), true},
    };
    for (const auto& c : cases) {
        const Text constructed(c.value);
        EXPECT_EQ(constructed.view(), c.kept) << c.value;
        EXPECT_EQ(constructed.size(), c.kept.size()) << c.value;
        Text assigned("a value that is replaced");
        EXPECT_EQ(assigned.assign(c.value), c.fits) << c.value;
        EXPECT_EQ(assigned, c.kept) << c.value;
        EXPECT_EQ(assigned.empty(), c.kept.empty()) << c.value;
    }
}

TEST(EntryTextTest, CopiesAndMovesKeepTheValueAndLeaveTheSourceSound) {
    for (const std::string value : {"", "short", "a value on the heap"}) {
        Text a(value);
        Text b = a;
        EXPECT_EQ(b, a);
        Text c = std::move(a);
        EXPECT_EQ(c.view(), Text(value).view());
        EXPECT_TRUE(a.empty());  // NOLINT: a moved-from text is empty
        a = c;
        EXPECT_EQ(a, c);
        const Text& same = a;
        a = same;  // assigning a text to itself keeps it
        EXPECT_EQ(a, c);
        b = std::move(c);
        EXPECT_EQ(b, a);
        const std::string tail = b.size() > 2 ? b.str().substr(2) : "";
        b.assign(b.view().substr(b.size() > 2 ? 2 : 0, tail.size()));  // from the text itself
        EXPECT_EQ(b, tail);
        b.clear();
        EXPECT_TRUE(b.empty());
    }
    // Entries of a list that grows move their texts.
    std::vector<Text> list;
    for (int i = 0; i < 100; ++i)
        list.emplace_back("the name of key " + std::to_string(i));
    EXPECT_EQ(list[42], "the name of key");
    EXPECT_LT(Text("abc"), Text("abd"));
}

}  // namespace
