#include "cli/version.hpp"

#include "bridge/process.hpp"

namespace pgp26 {

namespace {

// The first line of `program --version`, or empty when it cannot be run.
std::string first_version_line(const std::string& program) {
    ChildRun run;
    run.argv = {program, "--version"};
    const ChildResult result = run_child(run);
    if (!result.started || result.exit_code != 0) return {};
    return result.out.substr(0, result.out.find('\n'));
}

}  // namespace

std::string version_text() {
    std::string text = "Velkor pgp 1.0 - the PGP 2.6.3 command line, carried out by GnuPG.\n";
    const std::string gpg = first_version_line("gpg");
    text += gpg.empty() ? "gpg: cannot be run\n" : gpg + "\n";
    // GnuPG 1.4, for PGP 2.x rings and messages.
    const std::string gpg1 = first_version_line("gpg1");
    text += "gpg1: " + (gpg1.empty() ? std::string("cannot be run") : gpg1) + "\n";
    return text;
}

}  // namespace pgp26
