/*
 * Gives a run its paths, its gpg contexts and its words for the user. gpg_for looks at the ring: a
 * PGP 2.x ring goes on to gpg1_for, any other gets a context built from the session's settings,
 * and absolute_path anchors the relative paths in both. When gpg fails, the context it ran with
 * goes to gpg_failed together with the result. Settings and paths must be filled in before a
 * context is asked for, and fail needs the console as well.
 */
#include "cli/session.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "bridge/failure_words.hpp"
#include "cli/exit_codes.hpp"
#include "openpgp/ring_kind.hpp"

namespace pgp26 {

std::string join_path(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}

std::string absolute_path(const std::string& path) {
    // An empty path stays empty instead of turning into the current directory. The path also comes
    // back as given when getcwd fails, for example because the directory's name does not fit the
    // buffer.
    if (path.empty() || path[0] == '/') return path;
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) return path;
    return join_path(buffer, path);
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

bool Session::is_pgp2_ring(const std::string& ring) const {
    return openpgp::is_pgp2_ring(ring);
}

GpgHome Session::gpg_for(const std::string& ring) const {
    if (is_pgp2_ring(ring)) return gpg1_for(ring);
    GpgHome home;
    home.program = gpg_program;
    home.home = absolute_path(pgp_path);
    home.ring = absolute_path(ring);
    // Only this context carries the three trust settings; gpg1_for leaves them at GpgHome's own
    // values and names a secret ring instead.
    home.marginals_needed = settings.marginals_needed;
    home.completes_needed = settings.completes_needed;
    home.cert_depth = settings.cert_depth;
    home.run_rings = run_rings;
    return home;
}

void Session::gpg_failed(const GpgHome& home, const GpgResult& result) const {
    if (!result.started) {
        // With a start_error of 0 there is no error number to put into words, so the reason is
        // taken from err.
        std::string why = result.start_error != 0 ? gpg_start_failure(home, result) : result.err;
        while (!why.empty() && why.back() == '\n')
            why.pop_back();
        std::fprintf(stderr, "%s\n", why.c_str());
        return;
    }
    std::string words = gpg_failure_words(result);
    if (!words.empty()) std::fputs(words.c_str(), stderr);
    if (settings.verbose >= 2) std::fputs(result.err.c_str(), stderr);
}

GpgHome Session::gpg1_for(const std::string& ring) const {
    GpgHome home;
    home.engine = Engine::gnupg1;
    home.program = gpg1_program;
    home.home = absolute_path(pgp_path);
    home.ring = absolute_path(ring);
    home.secret_ring = absolute_path(
        settings.sec_ring.empty() ? join_path(pgp_path, "secring.pgp") : settings.sec_ring);
    home.run_rings = run_rings;
    return home;
}

int Session::fail(int code) const {
    say("\nFor a usage summary, type:  pgp -h\nFor more detailed help, consult the PGP User's "
        "Guide.\n");
    return code;
}

std::string banner_text(long now_seconds) {
    std::time_t t = static_cast<std::time_t>(now_seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char when[64];
    // tm_year counts from 1900 and tm_mon from 0: now_seconds 0 gives 1970/01/01 00:00.
    std::snprintf(when, sizeof when, "Current time: %04d/%02d/%02d %02d:%02d GMT",
                  utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min);
    // Three lines, as genuine PGP 2.6.3i's four less its copyright line: with
    // the one-line warning of a PGP 2.x run the dialogue after them stands
    // on the screen where genuine's does.
    return std::string(
               "Velkor pgp 1.0 - the PGP 2.6.3 command line, carried out by GnuPG.\n"
               "Part of the Velkor project; gpg does the cryptography, gpg1 for PGP 2.x data.\n") +
           when + "\n";
}

}  // namespace pgp26
