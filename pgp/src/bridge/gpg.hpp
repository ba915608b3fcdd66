// Running gpg: the fixed prefix that every call gets (home, the legacy ring
// as the only public ring, the PGP trust model and PGP's trust numbers), the
// status lines, and pass phrases handed over through a pipe only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/status.hpp"

namespace pgp26 {

// gpg 2.2 carries out OpenPGP rings; GnuPG 1.4 (gpg1) PGP 2.x rings and
// messages, which gpg 2.2 cannot read.
enum class Engine { gnupg2, gnupg1 };

struct GpgHome {
    Engine engine = Engine::gnupg2;
    std::string program = "gpg";
    std::string home;         // PGPPATH
    std::string ring;         // absolute path of the public ring
    std::string secret_ring;  // gpg1 only: absolute path of secring.pgp
    long marginals_needed = 2;
    long completes_needed = 1;
    long cert_depth = 4;
    // False for a home of pgp's own in which gpg never starts an agent
    // (its calls get --no-autostart): no agent there to watch and end.
    bool agent = true;
    // Rings of keys taken from files the user named for this run (read
    // only, beside the ring; never the user's).
    std::vector<std::string> run_rings;
};

struct GpgCall {
    std::vector<std::string> args;          // after the fixed prefix
    bool batch = true;                      // --batch (no questions from gpg)
    bool status = true;                     // --status-fd on a pipe of its own
    std::optional<std::string> passphrase;  // loopback pin entry, through a pipe
    std::optional<std::string> input;       // gpg's stdin; otherwise /dev/null
    std::optional<std::string> commands;    // --command-fd answers
    bool inherit_stdout = false;            // gpg writes straight to our stdout
    std::function<void(std::string_view)> out_sink;  // gpg's stdout piece by piece, not in out
};

struct GpgResult {
    bool started = false;
    int start_error = 0;
    int exit_code = -1;
    // gpg ended abnormally: killed by a signal, or with an exit code gpg
    // never gives (it gives 0, 1 and 2). Its output and status lines are
    // then dropped, since nothing it said can be relied on.
    bool died = false;
    int signal = 0;  // the signal that ended it, or 0
    std::string out;
    std::string err;
    std::vector<StatusLine> status;

    bool ok() const { return started && exit_code == 0; }
    const StatusLine* find(std::string_view keyword) const;
    bool has(std::string_view keyword) const { return find(keyword) != nullptr; }
};

// The descriptors on which gpg gets its status pipe, the pass phrase and
// the answers.
constexpr int gpg_status_fd = 3;
constexpr int gpg_passphrase_fd = 4;
constexpr int gpg_command_fd = 5;

// gpg 2.2's fixed prefix and whole argument vector.
std::vector<std::string> gpg_prefix(const GpgHome& home);
std::vector<std::string> gpg_argv(const GpgHome& home, const GpgCall& call);
// Runs the call with the home's engine.
GpgResult run_gpg(const GpgHome& home, const GpgCall& call);
// run_gpg for Engine::gnupg1 (in gpg1.cpp, with gpg1's other ways).
GpgResult run_gpg1(const GpgHome& home, const GpgCall& call);
// The run itself, for an argument vector that is ready.
GpgResult run_gpg_argv(const std::vector<std::string>& argv, const GpgCall& call);

// A one-line explanation for a gpg that could not be started.
std::string gpg_start_failure(const GpgHome& home, const GpgResult& result);

}  // namespace pgp26
