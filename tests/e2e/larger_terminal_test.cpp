// Velkor in a tmux pane larger than 80x25, with a stand-in pgp that lists
// twenty keys: on a wider pane the 80 columns stand in the middle, on a
// taller one the key browser's list shows more entries and the rest of its
// screen moves down; the mouse clicks the moved and centred windows; a
// resize redraws at the new size, and 80x25 is as before.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/listing_stand_in.hpp"
#include "support/temp_dir.hpp"
#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;

// The text of a pane's row from a column on (1-based, characters).
std::string at(const std::vector<std::string>& lines, int col, int row, std::size_t length) {
    if (row < 1 || row > static_cast<int>(lines.size())) return {};
    // The rows are UTF-8: count characters.
    const std::string& line = lines[static_cast<std::size_t>(row - 1)];
    std::string out;
    int c = 1;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t n = 1;
        const auto b = static_cast<unsigned char>(line[i]);
        if (b >= 0xF0)
            n = 4;
        else if (b >= 0xE0)
            n = 3;
        else if (b >= 0xC0)
            n = 2;
        if (c >= col && out.size() < length * 4) out += line.substr(i, n);
        i += n;
        ++c;
    }
    // At most `length` characters.
    std::string cut;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < out.size() && chars < length; ++chars) {
        const auto b = static_cast<unsigned char>(out[i]);
        const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        cut += out.substr(i, n);
        i += n;
    }
    return cut;
}

class LargerTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root.path() / "home");
        std::ofstream(root.path() / "home/pubring.pgp").flush();
        velkor_test::write_listing_stand_in(pgp_dir);
        // Twenty keys in PGP 2.6.3's columns.
        const std::string head =
            "\nKey ring: 'pubring.pgp'\nType Bits/KeyID    Date       User ID\n";
        std::string kv = head, kvc = head, kc = head;
        std::string table = "\n  KeyID    Trust     Validity  User ID\n";
        for (unsigned i = 1; i <= 20; ++i) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "pub  1024/A00000%02u 1995/03/14 Person %02u <p%02u@example.org>\n", i, i,
                          i);
            kv += line;
            kc += line;
            kvc += line;
            std::snprintf(line, sizeof line,
                          "          Key fingerprint =  %02u 11 22 33 44 55 66 77  88 99 AA BB "
                          "CC DD EE FF\n",
                          i);
            kvc += line;
            std::snprintf(line, sizeof line,
                          "  A00000%02u marginal  complete  Person %02u <p%02u@example.org>\n", i,
                          i, i);
            table += line;
        }
        kv += "20 matching keys found.\n";
        kvc += "20 matching keys found.\n";
        pgp_dir.write("bin/kv.txt", kv);
        pgp_dir.write("bin/kvc.txt", kvc);
        pgp_dir.write("bin/kc.txt", kc + table);
    }
    void open_browser() {
        ASSERT_TRUE(t.start({{e2e::build_path("src/velkor")},
                             {{"PGPPATH", (root.path() / "home").string()},
                              {"PATH", pgp_dir / "bin:/usr/bin:/bin"}}}));
        ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
        t.send_keys({"Enter"});
        ASSERT_TRUE(t.wait_for_text(9, "Main Menu", 10000)) << t.capture().text();
        t.send_keys({"4"});
        ASSERT_TRUE(t.wait_for_text(2, "F1 - Help", 10000, 33)) << t.capture().text();
    }
    // Waits until the pane's text at (col, row) is `text`.
    bool pane_shows(int col, int row, const std::string& text) {
        return t.wait_for(
            [&](const e2e::Screen&) { return at(t.lines(), col, row, text.size()) == text; });
    }
    std::string dump() {
        std::string all;
        for (const std::string& line : t.lines())
            all += line + "\n";
        return all;
    }

    velkor_test::TempDir root{fs::path("/tmp")};
    velkor_test::TempDir pgp_dir{fs::path("/tmp")};
    e2e::TmuxTerminal t;
};

TEST_F(LargerTerminal, TheBrowserUsesTheRowsAndStandsInTheMiddle) {
    open_browser();
    const e2e::Screen at_80x25 = t.capture();
    EXPECT_EQ(at_80x25.at(1, 7).ch, U'└') << "five entries at 80x25";

    // 100x35: ten columns on each side, fifteen entries, the rest ten rows down.
    t.resize(100, 35);
    ASSERT_TRUE(pane_shows(15, 16, "Person 15")) << dump();
    const std::vector<std::string> tall = t.lines();
    EXPECT_EQ(at(tall, 11, 1, 1), "┌");
    EXPECT_EQ(at(tall, 1, 1, 10), std::string(10, ' ')) << "the margin";
    EXPECT_EQ(at(tall, 11, 17, 1), "└");
    EXPECT_EQ(at(tall, 43, 2, 9), "F1 - Help");
    EXPECT_EQ(at(tall, 18, 19, 17), "UserID: Person 01");
    EXPECT_EQ(at(tall, 11, 18, 1), "┌") << "the details box";
    EXPECT_EQ(at(tall, 14, 35, 72),
              "Spacebar to checkmark UserID - Arrow or mouse to view keys - ESC to quit");

    // A click on the fourteenth entry, at the terminal's cell.
    t.click(20, 15);
    EXPECT_TRUE(pane_shows(26, 19, "Person 14")) << dump();
    // A click in the margin beside the screen does nothing.
    t.click(3, 35);
    EXPECT_TRUE(pane_shows(26, 19, "Person 14"));
    EXPECT_EQ(dump().find("Choose a PGP Key Ring File"), std::string::npos);

    // Back at 80x25 the screen is laid out as before, on the key clicked.
    t.resize(80, 25);
    ASSERT_TRUE(t.wait_for_text(9, "Person 14", 5000, 16)) << t.capture().text();
    const e2e::Screen back = t.capture();
    EXPECT_EQ(back.at(1, 7).ch, U'└');
    for (int row = 8; row <= 25; ++row)
        if (row != 9 && row != 10 && row != 11 && row != 22) {
            EXPECT_EQ(back.row_text(row), at_80x25.row_text(row)) << row;
        }

    // The main menu stands in the middle of a wide pane too.
    t.resize(120, 25);
    t.send_keys({"Escape"});
    ASSERT_TRUE(pane_shows(56, 9, "Main Menu")) << dump();
    t.send_keys({"5"});
    EXPECT_EQ(t.exit_code(), 0);
}

}  // namespace
