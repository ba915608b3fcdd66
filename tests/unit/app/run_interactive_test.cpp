// The interactive run gathers and parses the key listings before the main
// menu, and frees the lists and wipes the listing files after it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/startup.hpp"
#include "keys/key_data.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/headless_backend.hpp"
#include "support/headless.hpp"
#include "support/temp_dir.hpp"

namespace {

class RunInteractiveTest : public velkor_test::HeadlessTest {};

TEST_F(RunInteractiveTest, GathersAndParsesThenFreesAndWipesAfterTheMenu) {
    velkor_test::TempDir dir;
    // A stand-in pgp that lists one key for each listing option.
    std::ofstream(dir.str() + "/pgp")
        << "#!/bin/sh\n"
           "echo\n"
           "echo \"Key ring: '$3'\"\n"
           "echo 'Type Bits/KeyID    Date       User ID'\n"
           "echo 'pub  1024/5A3C19E7 1995/03/14 Anna <a@example.org>'\n";
    std::filesystem::permissions(dir.str() + "/pgp", std::filesystem::perms::owner_all);
    pgp_runner::settings() = pgp_runner::Settings{};
    pgp_runner::settings().pgp_dir = dir.str();
    pgp_runner::settings().pgp_exe = dir.str() + "/pgp";
    pgp_runner::settings().key_ring = dir.str() + "/pubring.pgp";
    app::prepare();

    // With no keys scripted the run stops in the main menu, after the parse.
    EXPECT_THROW(app::run_interactive(), platform::ScriptExhausted);
    EXPECT_EQ(term().children_started, 3);
    const keyring::KeyRing& ring = keys::key_data();
    ASSERT_EQ(ring.key_list.size(), 1u);
    EXPECT_EQ(ring.key_list[0].key_id, "5A3C19E7");
    EXPECT_EQ(ring.key_list[0].user_id, "Anna <a@example.org>");
    EXPECT_EQ(ring.key_list[0].email, "a@example.org");

    term().push_char(27, 10);  // Esc moves to Quit in the main menu,
    term().push_char(13, 10);  // Enter chooses it
    app::run_interactive();
    EXPECT_EQ(term().children_started, 6);
    EXPECT_EQ(term().scripted_left(), 0u);
    EXPECT_TRUE(keys::key_data().key_list.empty());
    EXPECT_TRUE(keys::key_data().fingerprint_list.empty());
    EXPECT_TRUE(keys::key_data().trust_list.empty());
    EXPECT_TRUE(keys::key_data().signature_list.empty());
    for (const char* name : {"OUTPUT.1", "OUTPUT.2", "OUTPUT.3"})
        EXPECT_FALSE(std::filesystem::exists(dir.str() + "/" + name)) << name;
    pgp_runner::settings() = pgp_runner::Settings{};
}

}  // namespace
