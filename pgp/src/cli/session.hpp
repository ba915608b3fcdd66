// One run of pgp: the settings after CONFIG.TXT and the command line, the
// home and ring paths, the console, and gpg's fixed context.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/gpg.hpp"
#include "cli/command_line.hpp"
#include "cli/config.hpp"
#include "console/console.hpp"

namespace pgp26 {

struct Session {
    CommandLine line;
    Settings settings;
    std::string pgp_path;                  // PGPPATH, or $HOME/.pgp
    std::string default_ring;              // PubRing, or PGPPATH/pubring.pgp
    std::vector<std::string> passphrases;  // from PGPPASS, -z and PGPPASSFD, in order
    std::unique_ptr<Console> console;
    std::string gpg_program = "gpg";
    std::string gpg1_program = "gpg1";  // for PGP 2.x rings and messages
    bool weak_algorithms_warned = false;  // PGP 2.x's algorithms: once a run
    // Rings (in scratch folders) of the keys taken from files the user
    // named for a key not in the ring: every gpg context of this run reads them.
    std::vector<std::string> run_rings;

    bool batch() const { return settings.batch_mode; }
    bool verbose() const { return settings.verbose > 0; }
    void say(std::string_view text) const { console->say(text); }

    // gpg's context for a given public ring (relative paths are made
    // absolute): gpg1 for a PGP 2.x ring, else gpg 2.2.
    GpgHome gpg_for(const std::string& ring) const;
    // Whether the ring is a PGP 2.x ring (its first key packet has version
    // 2 or 3).
    bool is_pgp2_ring(const std::string& ring) const;
    // gpg1's context for a ring, whatever ring it is.
    GpgHome gpg1_for(const std::string& ring) const;

    // Tells on stderr why a gpg run failed: that gpg could not be started,
    // or PGP's words for a cause the user can mend. gpg's own lines are
    // shown only with +verbose=2 (for diagnosis).
    void gpg_failed(const GpgHome& home, const GpgResult& result) const;

    // "\nFor a usage summary, type:  pgp -h\n..." and the exit code.
    int fail(int code) const;
};

// Joins a directory and a name with exactly one '/'.
std::string join_path(std::string_view dir, std::string_view name);

// An absolute form of a path given relative to the current directory.
std::string absolute_path(const std::string& path);

bool file_exists(const std::string& path);

// The sign-on banner (stderr).
std::string banner_text(long now_seconds);

}  // namespace pgp26
