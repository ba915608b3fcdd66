// The interactive run gathers and parses the key listings before the main
// menu, and frees the lists and wipes the listing files after it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/startup.hpp"
#include "keyring/key_lists.hpp"
#include "keyring/key_lists_dump.hpp"
#include "pgp/settings.hpp"
#include "platform/console.hpp"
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
    pgp::settings() = pgp::Settings{};
    pgp::settings().pgp_dir = dir.str();
    pgp::settings().pgp_exe = dir.str() + "/pgp";
    pgp::settings().key_ring = dir.str() + "/pubring.pgp";
    const std::string dump = dir.str() + "/lists";
    velkor_test::ScopedEnv hook(keyring::key_lists_dump_variable, dump.c_str());
    app::prepare();
    term().push_char(27, 10);  // Esc moves to Quit in the main menu,
    term().push_char(13, 10);  // Enter chooses it

    app::run_interactive();

    EXPECT_EQ(term().children_started, 3);
    EXPECT_EQ(term().scripted_left(), 0u);
    std::ifstream in(dump);
    std::stringstream lists;
    lists << in.rdbuf();
    EXPECT_NE(lists.str().find("key\t1\t5A3C19E7\tAnna <a@example.org>\ta@example.org\n"),
              std::string::npos)
        << lists.str();
    for (auto* list : {&keyring::fingerprint_list(), &keyring::key_list(), &keyring::trust_list(),
                       &keyring::signature_list()})
        EXPECT_TRUE(keyring::list_is_empty(*list));
    for (const char* name : {"OUTPUT.1", "OUTPUT.2", "OUTPUT.3"})
        EXPECT_FALSE(std::filesystem::exists(dir.str() + "/" + name)) << name;
    pgp::settings() = pgp::Settings{};
}

}  // namespace
