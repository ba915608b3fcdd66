// Pass phrases of the key commands (-ks) on a pseudo-terminal, as a user
// types them: asked without echo, three tries, and a wrong one fails even
// right after a right one (gpg-agent's cache must not let it pass).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "support.hpp"

namespace pgp_test {
namespace {

constexpr const char* secret = "correct horse";

struct ProtectedHome {
    TempDir dir;
    std::string home;
};

// The static is filled by a lambda that runs on the first call only, so the slow key generation
// happens once per test process. The static keeps ownership and callers get a plain pointer. Tests
// copy this home and never write to it.
ProtectedHome* protected_master() {
    static std::unique_ptr<ProtectedHome> master = [] {
        auto p = std::make_unique<ProtectedHome>();
        p->home = p->dir / "home";
        mkdir(p->home.c_str(), 0700);
        pgp26::GpgCall gen;
        // Only Owner's key gets a pass phrase here; the two targets are made through gpg() with
        // none given.
        gen.passphrase = secret;
        gen.args = {"--quick-generate-key", "Owner <owner@example.org>", "ed25519", "sign,cert",
                    "never"};
        if (!pgp26::run_gpg(gpg_home(p->home), gen).ok()) std::abort();
        for (const char* uid : {"Target One <one@example.org>", "Target Two <two@example.org>"}) {
            if (!gpg(p->home, {"--quick-generate-key", uid, "ed25519", "sign,cert", "never"}).ok())
                std::abort();
        }
        // No test names a signer with -u, so the signing key comes from this setting.
        write_text(p->home + "/config.txt", "MyName = owner\n");
        // Stopped before any copy is taken, so that no agent is still serving the home being
        // copied.
        kill_agent(p->home);
        return p;
    }();
    return master.get();
}

class KeyPassPhrases : public ::testing::Test {
  protected:
    void SetUp() override {
        home = dir / "home";
        // A fresh copy per test keeps a signature made in one test from being seen by
        // signed_by_owner in another.
        copy_home(protected_master()->home, home);
    }
    void TearDown() override { kill_agent(home); }
    // Each step pairs the prompt to wait for with the reply to type, where \r is what the Enter
    // key sends. The confirmation comes first, then one prompt per phrase, so three phrases make
    // four steps.
    PtyRun certify(const char* target, const std::vector<std::string>& phrases) {
        std::vector<PtyStep> steps = {{"above user ID (y/N)? ", "y\r"}};
        for (const std::string& p : phrases)
            steps.push_back({"Enter pass phrase: ", p + "\r"});
        return run_pgp_on_pty(home, {"-ks", target, "pubring.pgp"}, steps);
    }
    // The target's own user ID is a different one, so Owner's text can appear in this listing only
    // as the signer.
    bool signed_by_owner(const char* target) {
        PgpRun r = run_pgp(home, {"-kvv", target, "pubring.pgp"});
        return r.out.find("Owner <owner@example.org>") != std::string::npos;
    }
    TempDir dir;
    std::string home;
};

TEST_F(KeyPassPhrases, GoodPassPhraseIsNotEchoed) {
    PtyRun r = certify("one", {secret});
    ASSERT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("You need a pass phrase to unlock your "), std::string::npos);
    EXPECT_NE(r.output.find("Pass phrase is good."), std::string::npos);
    // The terminal's output would include echoed input, so the phrase must not occur anywhere in
    // it.
    EXPECT_EQ(r.output.find(secret), std::string::npos);
    EXPECT_TRUE(signed_by_owner("one"));
}

TEST_F(KeyPassPhrases, WrongAfterGoodStillFails) {
    // Both runs share one home and the agent is not stopped between them, so a phrase cached by
    // the first would still be there for the second.
    PtyRun good = certify("one", {secret});
    ASSERT_EQ(good.exit_code, 0) << good.output;
    PtyRun wrong = certify("two", {"wrong 1", "wrong 2", "wrong 3"});
    ASSERT_FALSE(wrong.timed_out) << wrong.output;
    EXPECT_EQ(wrong.exit_code, 18) << wrong.output;
    std::size_t bad = 0;
    for (std::size_t p = wrong.output.find("Bad pass phrase."); p != std::string::npos;
         p = wrong.output.find("Bad pass phrase.", p + 1))
        ++bad;
    // One message for each of the three tries.
    EXPECT_EQ(bad, 3u);
    EXPECT_NE(wrong.output.find("No passphrase; secret key unavailable."), std::string::npos);
    EXPECT_FALSE(signed_by_owner("two"));
}

TEST_F(KeyPassPhrases, ThirdTryCounts) {
    PtyRun r = certify("two", {"nope", "still not", secret});
    ASSERT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(signed_by_owner("two"));
}

TEST_F(KeyPassPhrases, AdvancePassPhrasesInBatchMode) {
    // -ks uses PGPPASS and -z only in batch mode; then nothing is asked.
    PgpRun wrong =
        run_pgp(home, {"+batchmode", "-ks", "one", "pubring.pgp"}, "", "", {{"PGPPASS", "not it"}});
    EXPECT_EQ(wrong.exit_code, 18);
    EXPECT_NE(wrong.out.find("Bad pass phrase."), std::string::npos);
    EXPECT_FALSE(signed_by_owner("one"));
    // The key is still unsigned after the failed run, so a signature found below can only come
    // from this one.
    PgpRun right = run_pgp(home, {"+batchmode", "-ks", "one", "-z", secret, "pubring.pgp"});
    EXPECT_EQ(right.exit_code, 0) << right.out << right.err;
    EXPECT_TRUE(signed_by_owner("one"));
    // PGPPASSFD: the first line on that descriptor (here stdin).
    PgpRun from_fd = run_pgp(home, {"+batchmode", "-ks", "two", "pubring.pgp"},
                             std::string(secret) + "\n", "", {{"PGPPASSFD", "0"}});
    EXPECT_EQ(from_fd.exit_code, 0) << from_fd.out << from_fd.err;
    EXPECT_TRUE(signed_by_owner("two"));
}

}  // namespace
}  // namespace pgp_test
