#include "bridge/agent.hpp"

#include <unistd.h>

#include "bridge/agent_lifetime.hpp"
#include "bridge/process.hpp"

namespace pgp26 {

namespace {

// gpg-connect-agent beside the gpg that runs, or on PATH.
std::string connect_agent_program(const GpgHome& home) {
    std::size_t slash = home.program.rfind('/');
    if (slash == std::string::npos) return "gpg-connect-agent";
    std::string beside = home.program.substr(0, slash + 1) + "gpg-connect-agent";
    return access(beside.c_str(), X_OK) == 0 ? beside : "gpg-connect-agent";
}

}  // namespace

void wipe_secret(std::string& secret) {
    volatile char* p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        p[i] = '\0';
    secret.clear();
}

bool empty_agent_cache(const GpgHome& home) {
    if (home.engine == Engine::gnupg1) return true;  // gpg1 reads pass phrases itself
    // RELOADAGENT makes the agent forget every cached pass phrase (as a
    // SIGHUP would), said on its socket; an agent that is not running has
    // nothing to forget. Should the socket fail, gpg-connect-agent says it
    // (--no-autostart: none is started for it).
    if (reload_agent(home.home) >= 0) return true;
    ChildRun run;
    run.argv = {connect_agent_program(home),
                "--homedir",
                home.home,
                "--no-autostart",
                "RELOADAGENT",
                "/bye"};
    run.drop_environment = {"PGPPASS", "PGPPASSFD"};
    ChildResult child = run_child(run);
    if (!child.started || child.exit_code != 0) return false;
    if (child.out.find("OK") != std::string::npos) return true;
    return child.err.find("no gpg-agent running") != std::string::npos;
}

GpgResult run_gpg_with_passphrase(const GpgHome& home, GpgCall call,
                                  const std::string& passphrase) {
    if (!empty_agent_cache(home)) {
        GpgResult refused;
        refused.err =
            "pgp: cannot empty gpg-agent's pass phrase cache, so gpg was not run with a pass "
            "phrase\n";
        return refused;
    }
    call.passphrase = passphrase;
    GpgResult result = run_gpg(home, call);
    wipe_secret(*call.passphrase);
    empty_agent_cache(home);
    return result;
}

}  // namespace pgp26
