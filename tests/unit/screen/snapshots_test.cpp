/*
 * Checks the numbered screen slots, which keep the cells and the cursor until they are discarded
 * or saved over, and the return to the start-up text mode. The fixture empties the slots first, so
 * that no test can restore another one's copy.
 */
#include "screen/snapshots.hpp"

#include <gtest/gtest.h>

#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/primitives.hpp"
#include "support/headless.hpp"

namespace {

using velkor_test::HeadlessTest;
using namespace screen;

class SnapshotsTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        discard_all_screens();
    }
};

TEST_F(SnapshotsTest, RestoreBringsBackCellsAndCursor) {
    put_text(1, 1, 7, 0, "before");
    move_cursor(12, 5);
    hide_cursor();
    save_screen(3);
    put_text(1, 1, 7, 0, "after!");
    move_cursor(1, 1);
    normal_cursor();
    restore_screen(3);
    EXPECT_EQ(text_at(1, 1, 6), "before");
    EXPECT_EQ(platform::cursor(), (platform::CursorState{12, 5, platform::CursorShape::hidden}));
    // The slot keeps its copy until discarded.
    put_text(1, 1, 7, 0, "again!");
    restore_screen(3);
    EXPECT_EQ(text_at(1, 1, 6), "before");
    discard_screen(3);
    put_text(1, 1, 7, 0, "third!");
    // The slot is empty now, so restoring leaves "third!" standing.
    restore_screen(3);
    EXPECT_EQ(text_at(1, 1, 6), "third!");
}

TEST_F(SnapshotsTest, BadSlotsAndEmptySlotsDoNothing) {
    put_text(1, 1, 7, 0, "kept");
    // Slots run from 1 to 10. These lie outside that range, and saving to them must store nothing.
    for (int slot : {0, 11, -1}) {
        save_screen(slot);
        EXPECT_FALSE(screen_saved(slot));
        restore_screen(slot);
        discard_screen(slot);
    }
    restore_screen(7);  // never saved
    EXPECT_EQ(text_at(1, 1, 4), "kept");
    save_screen(10);
    EXPECT_TRUE(screen_saved(10));
    save_screen(1);
    put_text(1, 1, 7, 0, "new!");
    save_screen(1);  // replaces the copy
    put_text(1, 1, 7, 0, "last");
    restore_screen(1);
    // "new!" rather than "kept" shows that the second save to slot 1 won.
    EXPECT_EQ(text_at(1, 1, 4), "new!");
}

// The text is written in 14 on 1, so both its characters and its colours have to go.
TEST_F(SnapshotsTest, RestoreTextModeClearsAndGivesBackTheStartupCursor) {
    put_text(1, 1, 14, 1, "text");
    hide_cursor();
    restore_text_mode();
    EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x07));
    EXPECT_EQ(row_text(1), std::string(80, ' '));
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::startup);
}

}  // namespace
