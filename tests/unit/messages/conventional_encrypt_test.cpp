#include "messages/conventional_encrypt.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "screen/keys.hpp"
#include "screen/prepare_display.hpp"
#include "support/contains.hpp"
#include "support/headless.hpp"
#include "support/temp_dir.hpp"

namespace {

using velkor_test::HeadlessTest;
using velkor_test::read_file;
using velkor_test::ScopedEnv;
using velkor_test::TempDir;
using velkor_test::contains;

class ConventionalEncryptTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        screen::prepare_display();
        pgp_runner::settings() = pgp_runner::Settings{};
        pgp_runner::settings().pgp_exe = VELKOR_RECORDING_PGP;
        pgp_runner::settings().message_dir = messages_dir;
    }
    void press(std::uint8_t extended_code) {
        term().push(codec::InputEvent::from_key(screen::pc_key_for_extended(extended_code)));
    }

    TempDir dir;
    std::string messages_dir = dir.make_dir("messages");
    std::string record = dir / "record";
    ScopedEnv recording{"VELKOR_PGP_RECORD", record};
};

TEST_F(ConventionalEncryptTest, RunsPgpWithDashCAndTheChosenPath) {
    dir.write("messages/1993.txt", "taxes\n");
    dir.write("messages/my letter.txt", "love\n");
    press(screen::key::alt_o);    // the first file
    term().push_char('x', 1000);  // ends PGP's last screen
    messages::conventional_encrypt();
    EXPECT_EQ(read_file(record),
              platform::current_directory() + "\n-c\n" + messages_dir + "/1993.txt\n");
    EXPECT_EQ(term().console_text, "\nPress any key to continue...");

    // A name with a blank reaches PGP as one word.
    term().push_char(screen::key::tab);
    press(screen::key::down);
    press(screen::key::alt_o);
    term().push_char('x', 1000);
    messages::conventional_encrypt();
    EXPECT_EQ(read_file(record),
              platform::current_directory() + "\n-c\n" + messages_dir + "/my letter.txt\n");
}

// A name that begins with "-", typed or chosen, reaches PGP as a name.
TEST_F(ConventionalEncryptTest, ANameThatBeginsWithADashIsNoOption) {
    dir.write("messages/-kx.txt", "x\n");
    std::filesystem::current_path(messages_dir);
    press(screen::key::alt_d);  // empties the name box
    term().push_text("-kx.txt");
    press(screen::key::alt_o);
    term().push_char('x', 1000);
    messages::conventional_encrypt();
    EXPECT_EQ(read_file(record), messages_dir + "\n-c\n./-kx.txt\n");
    std::filesystem::current_path(VELKOR_BINARY_DIR);

    // Chosen from the list, the path is absolute and passed as it is.
    press(screen::key::alt_o);
    term().push_char('x', 1000);
    messages::conventional_encrypt();
    EXPECT_EQ(read_file(record),
              platform::current_directory() + "\n-c\n" + messages_dir + "/-kx.txt\n");
}

TEST_F(ConventionalEncryptTest, ACancelledChoiceRunsNothing) {
    dir.write("messages/a.txt", "a\n");
    term().push_char(screen::key::esc);
    messages::conventional_encrypt();
    EXPECT_EQ(term().children_started, 0);
    EXPECT_FALSE(platform::file_exists(record));
}

// DOS kept 80 characters of a path; a POSIX path of 96 and more is
// encrypted as it stands.
TEST_F(ConventionalEncryptTest, ALongPathIsEncryptedWhole) {
    const std::string deep = dir.make_dir("messages/" + std::string(200, 'd'));
    pgp_runner::settings().message_dir = dir / "messages";
    dir.write("messages/" + std::string(200, 'd') + "/file.txt", "x\n");
    ASSERT_GT(deep.size() + 9, 96u);
    // Into the long directory by the file list, then OK on its file.
    term().push_char(screen::key::tab);
    press(screen::key::alt_o);
    press(screen::key::alt_o);
    term().push_char('x', 1000);  // ends PGP's last screen
    messages::conventional_encrypt();
    EXPECT_EQ(term().children_started, 1);
    EXPECT_EQ(read_file(record), platform::current_directory() + "\n-c\n" + deep + "/file.txt\n");
}

}  // namespace
