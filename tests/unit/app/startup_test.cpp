#include "app/startup.hpp"

#include <gtest/gtest.h>

#include "pgp/settings.hpp"
#include "platform/console.hpp"
#include "screen/input_widgets.hpp"
#include "screen/tag_list.hpp"
#include "support/headless.hpp"
#include "support/temp_dir.hpp"

namespace {

using velkor_test::HeadlessTest;

class StartupTest : public HeadlessTest {};

TEST_F(StartupTest, PreparationSetsTheWidgetStartUpValues) {
    for (bool colour : {true, false}) {
        SetUp();
        term().set_colour(colour);
        screen::input_settings().pad_char = 255;
        screen::input_settings().exit_keys = screen::KeySet{27};
        screen::tag_list_settings().visible_rows = 3;
        screen::tag_list_settings().normal_bg = 6;
        app::prepare();
        EXPECT_EQ(screen::input_settings().pad_char, 250);
        EXPECT_EQ(screen::input_settings().exit_keys, (screen::KeySet{13, 133}));
        EXPECT_EQ(screen::tag_list_settings().visible_rows, 0);
        EXPECT_EQ(screen::tag_list_settings().normal_bg, colour ? 1 : 0);
        EXPECT_EQ(screen::tag_list_settings().highlight_bg, colour ? 4 : 0);
    }
}

TEST_F(StartupTest, SingleArgumentLoadsTheSettings) {
    velkor_test::ScopedEnv pgppath("PGPPATH", nullptr);
    pgp::settings() = pgp::Settings{};
    term().push_char('k', 10);  // the kind-1 screen waits for it
    EXPECT_EQ(app::velkor_main({"message.asc"}), 0);
    EXPECT_EQ(pgp::settings().key_ring.str(), "/pubring.pgp");
    EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x07));
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::startup);
    EXPECT_EQ(term().scripted_left(), 0u);
}

}  // namespace
