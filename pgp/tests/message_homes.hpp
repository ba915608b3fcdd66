// Test homes for the message commands: one set of generated keys per build
// (made once, by whichever test process comes first), copied into a fresh
// directory for every test, and pgp run there as a child, either with
// pipes or on a pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <sys/types.h>
#include <string>
#include <vector>

#include "support/contains.hpp"
#include "support/pty_session.hpp"

namespace pgp26::testing {

// The keys in every home (all ed25519 signing keys with cv25519 subkeys):
//   Alice Owner <alice@example.org>   the user's own key, no pass phrase (MyName)
//   Bob Locked <bob@example.org>      the user's own key, pass phrase "bob secret"
//   Carol Stranger <carol@example.net> someone else's key, certified by nobody
//   Dave Revoked <dave@example.net>   someone else's key, revoked
inline constexpr const char* bob_passphrase = "bob secret";

struct PgpRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// A home and a working directory of its own; PGPPATH points at the home
// while the test runs, and the current directory is the working directory.
class MessageTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs pgp with stdin from `input`; `env` adds variables for this run.
    PgpRun pgp(const std::vector<std::string>& args, const std::string& input = "",
               const std::map<std::string, std::string>& env = {});

    // Runs pgp by fork and exec with `prepare` run in the child first (to
    // set a limit, a mask or a descriptor); stdin is /dev/null, and the run
    // is ended by SIGALRM when it takes longer than `seconds`.
    PgpRun pgp_prepared(const std::vector<std::string>& args,
                        const std::function<void()>& prepare, unsigned seconds = 60);

    // Runs gpg on the home (the same legacy ring), for checks from outside.
    PgpRun gpg(const std::vector<std::string>& args);
    // The number of keys gpg finds an encrypted file in dir() encrypted to.
    int recipients_of(const std::string& name);

    // The names of pgp's temporary files (".pgp-tmp...") left in dir().
    std::vector<std::string> leftovers() const;
    // The daemons of the home that are running: gpg-agent, dirmngr, ...
    // (their command lines name the home).
    int daemons() const;
    // The daemons that are left once those that are ending have had a moment.
    int daemons_after_a_moment() const;
    // The pgp that this test process started last and that still runs (-1
    // when none); with a parent given, the pgp whose parent that is.
    static pid_t pgp_child(pid_t parent = -1);

    std::string home() const { return home_; }
    std::string dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write_file(const std::string& name, const std::string& data) const;
    std::optional<std::string> read_file(const std::string& name) const;
    bool exists(const std::string& name) const;

  private:
    std::string root_;
    std::string home_;
    std::string dir_;
    std::string old_cwd_;
};

// pgp on a pseudo-terminal (the shared driver), so that it reads answers
// and pass phrases from its terminal as a user would type them; PGPPATH and
// the current directory are the test's, env adds variables.
velkor_test::PtyOptions pgp_terminal(const std::vector<std::string>& args,
                                     const std::map<std::string, std::string>& env);
using velkor_test::contains;
using velkor_test::PtySession;

}  // namespace pgp26::testing
