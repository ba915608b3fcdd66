// The interactive run gathers and parses the key listings before the main
// menu, and frees the lists and wipes the listing files at its end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/startup.hpp"
#include "keyring/key_lists.hpp"
#include "keyring/key_lists_dump.hpp"
#include "pgp/settings.hpp"
#include "platform/console.hpp"
#include "support/headless.hpp"

namespace {

namespace fs = std::filesystem;

class RunInteractiveTest : public velkor_test::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "velkor-app-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // A stand-in pgp that lists one key for each listing option.
        const std::string script = dir_ + "/pgp";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "echo\n"
                                 "echo \"Key ring: '$3'\"\n"
                                 "echo 'Type Bits/KeyID    Date       User ID'\n"
                                 "echo 'pub  1024/5A3C19E7 1995/03/14 Anna <anna@example.org>'\n";
        fs::permissions(script, fs::perms::owner_all);
        pgp::settings() = pgp::Settings{};
        pgp::settings().pgp_dir = dir_;
        pgp::settings().pgp_exe = script;
        pgp::settings().key_ring = dir_ + "/pubring.pgp";
        ::setenv(keyring::key_lists_dump_variable, (dir_ + "/lists").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv(keyring::key_lists_dump_variable);
        pgp::settings() = pgp::Settings{};
        fs::remove_all(dir_);
        HeadlessTest::TearDown();
    }
    std::string dir_;
};

TEST_F(RunInteractiveTest, GathersParsesThenFreesAndWipes) {
    app::prepare();
    app::run_interactive();
    EXPECT_EQ(term().children_started, 3);
    std::ifstream in(dir_ + "/lists");
    std::stringstream dump;
    dump << in.rdbuf();
    EXPECT_NE(dump.str().find("key\t1\t5A3C19E7\tAnna <anna@example.org>\tanna@example.org\n"),
              std::string::npos)
        << dump.str();
    for (auto* list : {&keyring::fingerprint_list(), &keyring::key_list(), &keyring::trust_list(),
                       &keyring::signature_list()})
        EXPECT_TRUE(keyring::list_is_empty(*list));
    for (const char* name : {"OUTPUT.1", "OUTPUT.2", "OUTPUT.3"})
        EXPECT_FALSE(fs::exists(dir_ + "/" + name)) << name;
}

}  // namespace
