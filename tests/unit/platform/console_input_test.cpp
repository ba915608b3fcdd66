#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/headless_backend.hpp"

namespace {

using codec::MouseAction;

struct Press {
    int col, row;
    std::int64_t delay_ms;  // after the previous report
};

// Each press is followed at once by its release; the result lists what the
// presses came as: p a press, d the second press of a double click.
std::string presses(const std::vector<Press>& script) {
    auto owned = std::make_unique<platform::HeadlessBackend>();
    platform::HeadlessBackend& term = *owned;
    platform::use_backend(std::move(owned));
    for (const Press& p : script) {
        term.push_mouse(p.col, p.row, true, false, 0, p.delay_ms);
        term.push_mouse(p.col, p.row, false, false);
    }
    std::string got;
    while (term.scripted_left() > 0) {
        const auto e = platform::next_event();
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
    term.push_mouse(10, 5, true, false, 0, 50);
    std::vector<MouseAction> got;
    while (term.scripted_left() > 0)
        got.push_back(platform::next_event()->action);
    EXPECT_EQ(got, (std::vector<MouseAction>{MouseAction::left_press, MouseAction::release,
                                             MouseAction::right_press, MouseAction::release,
                                             MouseAction::left_press}));
}

}  // namespace
