#include "bridge/gpg.hpp"

#include <cstdlib>
#include <cstring>

#include "bridge/agent_lifetime.hpp"
#include "bridge/process.hpp"
#include "bridge/regular_file.hpp"

namespace pgp26 {

namespace {

constexpr int status_fd = gpg_status_fd;
constexpr int passphrase_fd = gpg_passphrase_fd;
constexpr int command_fd = gpg_command_fd;

// Pass phrases reach gpg only through the pipe: never through its
// environment. gpg's messages are read in English whatever the user's
// language (LANGUAGE and LC_ALL would override LC_MESSAGES); the character
// set of LC_ALL stays.
const std::vector<std::string> hidden_variables = {"PGPPASS", "PGPPASSFD", "LANGUAGE", "LC_ALL",
                                                   "LC_MESSAGES"};

std::vector<std::string> message_locale() {
    // The dates in its messages too (gpg1 says when a bad signature was made).
    std::vector<std::string> set = {"LC_MESSAGES=C", "LC_TIME=C"};
    const char* all = std::getenv("LC_ALL");
    if (all != nullptr && *all != '\0' && std::getenv("LC_CTYPE") == nullptr)
        set.push_back(std::string("LC_CTYPE=") + all);
    return set;
}

}  // namespace

// Gives the first line with this keyword, or null. The pointer leads into status, so it is good
// only while this result lives unchanged.
const StatusLine* GpgResult::find(std::string_view keyword) const {
    for (const StatusLine& s : status) {
        if (s.keyword == keyword) return &s;
    }
    return nullptr;
}

// User IDs are UTF-8 in a GnuPG home: "--display-charset utf-8" makes gpg
// take every argument as the bytes typed and print user IDs back as UTF-8,
// whatever the locale (under LC_ALL=C gpg would read them as Latin-1 and
// store them encoded twice).
std::vector<std::string> gpg_prefix(const GpgHome& home) {
    std::vector<std::string> prefix = {home.program,
            "--display-charset",
            "utf-8",
            "--homedir",
            home.home,
            "--no-default-keyring",
            "--keyring",
            "gnupg-ring:" + home.ring,
            "--trust-model",
            "pgp",
            "--marginals-needed",
            std::to_string(home.marginals_needed),
            "--completes-needed",
            std::to_string(home.completes_needed),
            "--max-cert-depth",
            std::to_string(home.cert_depth),
            "--no-permission-warning"};
    for (const std::string& ring : home.run_rings)
        prefix.insert(prefix.begin() + 8, {"--keyring", ring});
    return prefix;
}

std::vector<std::string> gpg_argv(const GpgHome& home, const GpgCall& call) {
    std::vector<std::string> argv = gpg_prefix(home);
    if (call.batch) argv.push_back("--batch");
    if (call.status) {
        argv.push_back("--status-fd");
        argv.push_back(std::to_string(status_fd));
    }
    // Without loopback mode gpg 2 would ask through the agent's pinentry and not use the
    // descriptor.
    if (call.passphrase) {
        argv.insert(argv.end(), {"--pinentry-mode", "loopback", "--passphrase-fd",
                                 std::to_string(passphrase_fd)});
    }
    if (call.commands) {
        argv.push_back("--command-fd");
        argv.push_back(std::to_string(command_fd));
    }
    // The caller's arguments go last because gpg expects its options before the command's file
    // names and user IDs.
    argv.insert(argv.end(), call.args.begin(), call.args.end());
    return argv;
}

GpgResult run_gpg(const GpgHome& home, const GpgCall& call) {
    // gpg would wait for ever on a FIFO given as a ring, or read a device
    // without end: a ring that is there must be a regular file.
    for (const std::string* ring : {&home.ring, &home.secret_ring}) {
        if (!ring->empty() && input_file_state(*ring) == InputFileState::not_regular) {
            GpgResult refused;
            refused.err = "\n\aCan't open key ring file '" + *ring + "'\n";
            return refused;
        }
    }
    if (home.engine == Engine::gnupg1) return run_gpg1(home, call);
    if (home.agent) watch_agent(home.home);
    return run_gpg_argv(gpg_argv(home, call), call);
}

GpgResult run_gpg_argv(const std::vector<std::string>& argv, const GpgCall& call) {
    ChildRun run;
    run.argv = argv;
    run.drop_environment = hidden_variables;
    run.set_environment = message_locale();
    run.inherit_stdout = call.inherit_stdout;
    run.out_sink = call.out_sink;
    if (call.status) run.extra_output_fd = status_fd;
    if (call.input) run.inputs.push_back({0, *call.input});
    if (call.passphrase) run.inputs.push_back({passphrase_fd, *call.passphrase + "\n"});
    if (call.commands) run.inputs.push_back({command_fd, *call.commands});
    ChildResult child = run_child(run);
    GpgResult result;
    result.started = child.started;
    result.start_error = child.start_error;
    result.exit_code = child.exit_code;
    result.err = std::move(child.err);
    result.signal = child.signal;
    result.died = child.started && (child.signal != 0 || child.exit_code < 0 || child.exit_code > 2);
    if (result.died) return result;
    result.out = std::move(child.out);
    result.status = parse_status_lines(child.extra);
    return result;
}

std::string gpg_start_failure(const GpgHome& home, const GpgResult& result) {
    if (result.start_error == 0 && !result.err.empty()) return result.err;
    return "pgp: cannot run " + home.program + " (GnuPG): " + std::strerror(result.start_error);
}

}  // namespace pgp26
