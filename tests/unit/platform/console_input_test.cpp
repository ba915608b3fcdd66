#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/headless_backend.hpp"

namespace {

using codec::MouseAction;

// The delay counts from the release before it, and as a release follows its press at once, it is
// also the time between two presses.
struct Press {
    int col, row;
    std::int64_t delay_ms;  // after the previous report
};

// Each press is followed at once by its release; the result lists what the
// presses came as: p a press, d the second press of a double click.
std::string presses(const std::vector<Press>& script) {
    auto owned = std::make_unique<platform::HeadlessBackend>();
    // The reference is taken before ownership moves to the platform. The backend stays where it is
    // in memory, so it can still be scripted and asked afterwards.
    platform::HeadlessBackend& term = *owned;
    platform::use_backend(std::move(owned));
    for (const Press& p : script) {
        term.push_mouse(p.col, p.row, true, false, 0, p.delay_ms);
        term.push_mouse(p.col, p.row, false, false);
    }
    std::string got;
    while (term.scripted_left() > 0) {
        const auto e = platform::next_event();
        // Releases are skipped, as are calls that bring no event, so the result has one letter for
        // each press.
        if (!e || e->action == MouseAction::release) continue;
        got += e->action == MouseAction::double_click ? 'd' : 'p';
    }
    return got;
}

TEST(ConsoleInput, TwoLeftPressesOnOneCellWithin400MsAreADoubleClick) {
    struct Case {
        const char* what;
        std::vector<Press> script;
        const char* expected;
    };
    // The limit of 400 ms is included. A double click uses up both presses, so a third quick press
    // starts a new pair: "pdp", not "pdd".
    const Case cases[] = {
        {"quick pair", {{10, 5, 0}, {10, 5, 150}}, "pd"},
        {"at 400 ms", {{10, 5, 0}, {10, 5, 400}}, "pd"},
        {"at 401 ms", {{10, 5, 0}, {10, 5, 401}}, "pp"},
        {"another cell", {{10, 5, 0}, {11, 5, 100}}, "pp"},
        {"a third press starts a new pair", {{10, 5, 0}, {10, 5, 100}, {10, 5, 100}}, "pdp"},
        {"four quick presses are two pairs",
         {{10, 5, 0}, {10, 5, 100}, {10, 5, 100}, {10, 5, 100}},
         "pdpd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(presses(c.script), c.expected) << c.what;
}

TEST(ConsoleInput, ARightPressBetweenBreaksTheDoubleClick) {
    auto owned = std::make_unique<platform::HeadlessBackend>();
    platform::HeadlessBackend& term = *owned;
    platform::use_backend(std::move(owned));
    term.push_mouse(10, 5, true);
    term.push_mouse(10, 5, false);
    term.push_mouse(10, 5, false, true, 0, 50);
    term.push_mouse(10, 5, false, false);
    // Only 100 ms after the first left press and on the same cell, so it would be a double click
    // without the right press between them.
    term.push_mouse(10, 5, true, false, 0, 50);
    std::vector<MouseAction> got;
    while (term.scripted_left() > 0)
        got.push_back(platform::next_event()->action);
    EXPECT_EQ(got, (std::vector<MouseAction>{MouseAction::left_press, MouseAction::release,
                                             MouseAction::right_press, MouseAction::release,
                                             MouseAction::left_press}));
}

}  // namespace

namespace {

// The screen has the terminal's rows (25 at least, 200 at most); a resize
// ends a wait without an event, is counted, and the cells keep what fits,
// also when a copy made at another height is put back.
TEST(ConsoleSize, TheCellsFollowTheTerminalsRows) {
    auto owned = std::make_unique<platform::HeadlessBackend>();
    platform::HeadlessBackend& term = *owned;
    owned->set_size(100, 30);
    platform::use_backend(std::move(owned));
    EXPECT_EQ(platform::screen_height(), 30);
    platform::cells()[platform::cell_index(80, 30)] = platform::Cell{'z', 0x1E};
    const platform::CellGrid tall = platform::cells_view();

    const int before = platform::resize_count();
    term.push_resize(90, 26);
    term.push_char('k', 10);
    EXPECT_FALSE(platform::next_event()) << "the resize is the console's own";
    EXPECT_EQ(platform::resize_count(), before + 1);
    EXPECT_EQ(platform::screen_height(), 26);
    const auto key = platform::next_event();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->key.ch, 'k');

    // A copy of 30 rows put back: the rows that fit.
    platform::cells()[platform::cell_index(1, 26)] = platform::Cell{'a', 0x07};
    platform::cells() = tall;
    EXPECT_EQ(platform::cells_view().rows(), 26);
    EXPECT_EQ(platform::cells_view()[platform::cell_index(1, 26)].ch, ' ');
    term.push_resize(80, 10);  // too small: the screen keeps 25 rows
    term.push_resize(80, 500);
    platform::next_event();
    EXPECT_EQ(platform::screen_height(), 200);
    term.set_size(80, 25);
}

}  // namespace
