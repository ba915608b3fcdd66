// Test support: temporary homes, runs of the real pgp binary (without a
// terminal, or on a pseudo-terminal), and gpg calls for building fixtures.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "bridge/gpg.hpp"
#include "support/contains.hpp"
#include "support/pty_session.hpp"
#include "support/temp_dir.hpp"

namespace pgp_test {

using velkor_test::contains;

// The shared temporary folder. A test that lets gpg start an agent in one
// ends it (kill_agent) before the folder goes.
using velkor_test::TempDir;

void kill_agent(const std::string& home);
void copy_home(const std::string& from, const std::string& to);
std::string read_text(const std::string& path);
void write_text(const std::string& path, const std::string& text);
bool exists(const std::string& path);

struct PgpRun {
    int exit_code = -1;
    std::string out;
    std::string err;
    std::vector<std::string> lines() const;  // stdout split at '\n'
};

// Runs pgp with PGPPATH=home in cwd (home when empty), with no controlling
// terminal, so that its answers come from `input` on stdin.
PgpRun run_pgp(const std::string& home, const std::vector<std::string>& args,
               const std::string& input = "", const std::string& cwd = "",
               const std::map<std::string, std::string>& extra_env = {});

// A pgp run on a pseudo-terminal (the shared driver): each step waits for
// a text and then types its keys.
using velkor_test::PtyRun;
using velkor_test::PtyStep;
PtyRun run_pgp_on_pty(const std::string& home, const std::vector<std::string>& args,
                      const std::vector<PtyStep>& steps);

// gpg with pgp's fixed prefix for home/pubring.pgp.
pgp26::GpgHome gpg_home(const std::string& home);
pgp26::GpgResult gpg(const std::string& home, const std::vector<std::string>& args,
                     const std::string& input = "");
std::string fingerprint_of(const std::string& home, const std::string& search);

// "{X}" in a line is replaced by vars["X"].
std::string expand(const std::string& line, const std::map<std::string, std::string>& vars);

}  // namespace pgp_test
