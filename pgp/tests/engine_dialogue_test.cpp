// One table of key-command cases, run on both ring engines: a GnuPG home
// (the fixture ring) and a PGP 2.x ring (the home genuine PGP 2.6.3i made).
// Each dialogue is written once, so each case gives the same words and the
// same exit code on both; a case that leaves the ring alone leaves it byte
// for byte as it was.
#include <gtest/gtest.h>

#include <functional>

#include "pgp2_home.hpp"
#include "ring_fixture.hpp"

namespace pgp_test {
namespace {

struct EngineHome {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // the home's path
    const char* own;                                  // a user ID of one's own key
    const char* other;                                // someone else's key, with certifications
};

const EngineHome engines[] = {
    {"gnupg", [](const TempDir& dir) { return fixture_copy(dir); }, "anna", "bruno"},
    {"pgp2", [](const TempDir& dir) { return pgp2_home_copy(dir); }, "Maren", "Joss"},
};

struct Case {
    std::vector<std::string> args;  // "{own}" and "{other}" stand for the engine's keys
    std::string answers;
    int exit_code;
    std::vector<std::string> said;  // each in stdout
    bool ring_unchanged;
};

const Case cases[] = {
    {{"-kr", "nobody"}, "", 0, {"Removing from key ring: ", "Key not found in key ring '"}, true},
    {{"-kr", "{other}"}, "n\nn\nn\n", 16, {"Keyring remove error."}, true},
    {{"-krs", "{other}"}, "n\nn\nn\nn\n", 0, {"signature(s):\n", "No key signatures removed."}, true},
    {{"-krs", "nobody"}, "", 0, {"Key not found in key ring '"}, true},
    {{"-ke", "{other}"},
     "x\n",
     0,
     {"No secret key available.  Editing public key trust parameter.",
      "Current trust for this key's owner is: ", "(1=I don't know. 2=No. 3=Usually. 4=Yes, always.) ? "},
     true},
    {{"-ke", "nobody"}, "", 14, {"Key not found in key ring '", "Keyring edit error."}, true},
    {{"-kd", "{other}"}, "n\n", 18, {"\nDisable this key (y/N)? "}, true},
    {{"-kd", "{own}"}, "n\nn\n", 18, {"Do you want to permanently revoke your public key"}, true},
    {{"-ks", "nobody", "-u", "{own}"},
     "",
     18,
     {"Looking for key for user 'nobody':\n", "Key matching userid 'nobody' not found in file '",
      "Key signature error."},
     true},
    {{"-ks", "{other}", "-u", "{own}"}, "y\n", 18, {"Key is already signed by user '"}, true},
    {{"-kx", "nobody", "out"}, "", 0, {"Extracting from key ring: ", "Key not found"}, true},
    {{"-ka", "nosuch.asc"}, "", 11, {"Key file 'nosuch.asc' does not exist."}, true},
    {{"-ka"}, "", 5, {"Invalid arguments."}, true},
};

std::string expanded(const std::string& arg, const EngineHome& engine) {
    if (arg == "{own}") return engine.own;
    if (arg == "{other}") return engine.other;
    return arg;
}

class EngineDialogue : public ::testing::TestWithParam<EngineHome> {
  protected:
    void TearDown() override {
        for (const std::string& home : homes)
            kill_agent(home);
    }
    std::vector<std::string> homes;
};

TEST_P(EngineDialogue, EachCaseGivesTheSameWordsAndCode) {
    const EngineHome& engine = GetParam();
    for (const Case& c : cases) {
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(expanded(a, engine));
        SCOPED_TRACE(std::string(engine.name) + ": " + args[0] + " " +
                     (args.size() > 1 ? args[1] : ""));
        TempDir dir;
        std::string home = engine.make(dir);
        homes.push_back(home);
        std::string before = read_text(home + "/pubring.pgp");
        PgpRun r = run_pgp(home, args, c.answers);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        for (const std::string& text : c.said)
            EXPECT_TRUE(contains(r.out, text)) << text << "\n--- in:\n" << r.out;
        if (c.ring_unchanged) {
            EXPECT_TRUE(read_text(home + "/pubring.pgp") == before);
        }
        kill_agent(home);
    }
}

// A binary key goes into a key file that is there, beside its keys; the
// same key twice is refused, as PGP refuses it.
TEST_P(EngineDialogue, ExtractedKeysGoIntoAKeyFile) {
    const EngineHome& engine = GetParam();
    TempDir dir;
    std::string home = engine.make(dir);
    homes.push_back(home);
    ASSERT_EQ(run_pgp(home, {"-kx", engine.other, "keys"}).exit_code, 0);
    std::string one = read_text(home + "/keys.pgp");
    ASSERT_EQ(run_pgp(home, {"-kx", engine.own, "keys.pgp"}).exit_code, 0);
    std::string two = read_text(home + "/keys.pgp");
    EXPECT_GT(two.size(), one.size());
    EXPECT_EQ(two.compare(0, one.size(), one), 0) << "the first key is not kept as it was";
    PgpRun again = run_pgp(home, {"-kx", engine.other, "keys.pgp"});
    EXPECT_EQ(again.exit_code, 13) << again.out;
    EXPECT_TRUE(contains(again.out, " is already included in key ring 'keys.pgp'.")) << again.out;
    EXPECT_TRUE(read_text(home + "/keys.pgp") == two);
}

std::string engine_name(const ::testing::TestParamInfo<EngineHome>& engine) {
    return engine.param.name;
}

INSTANTIATE_TEST_SUITE_P(BothEngines, EngineDialogue, ::testing::ValuesIn(engines), engine_name);

}  // namespace
}  // namespace pgp_test
