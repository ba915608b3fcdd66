#include "bridge/gpg1.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "bridge/agent.hpp"
#include "bridge/lines.hpp"
#include "bridge/scratch_dir.hpp"

namespace pgp26 {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// gpg 2.2, for the one thing gpg1 cannot do (see unwrap_with_session_key).
constexpr const char* gnupg2_program = "gpg";

bool file_exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Empty files, in a scratch folder of their own, in place of rings that do
// not exist.
struct StandIns {
    std::optional<ScratchDir> dir;
};

bool stand_in_for(std::string& ring, StandIns& stand_ins, const char* name) {
    if (!ring.empty() && file_exists(ring)) return true;
    if (!stand_ins.dir) stand_ins.dir.emplace();
    if (!stand_ins.dir->ok()) return false;
    ring = *stand_ins.dir / name;
    std::ofstream empty(ring, std::ios::binary);
    return static_cast<bool>(empty);
}

std::optional<std::size_t> position_of(const std::vector<std::string>& args,
                                       std::string_view word) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == word) return i;
    }
    return std::nullopt;
}

// gpg1 has no --unwrap (take off the encryption only, keep the signed
// packets). gpg1 decrypts the message once to learn its session key (that
// plaintext comes on its standard output and is wiped); then gpg 2.2, in an
// empty home of its own and given the session key on a pipe, takes off only
// the encryption. A PGP 2.x message has no integrity packet, which gpg 2.2
// would otherwise refuse.
GpgResult unwrap_with_session_key(const GpgHome& home, GpgCall call) {
    call.args.erase(call.args.begin() + static_cast<long>(*position_of(call.args, "--unwrap")));
    auto output = position_of(call.args, "--output");
    auto end_of_options = position_of(call.args, "--");
    GpgResult failed;
    if (!output || *output + 1 >= call.args.size() || !end_of_options ||
        *end_of_options + 1 >= call.args.size()) {
        failed.err = "pgp: cannot unwrap this message\n";
        return failed;
    }
    std::string target = call.args[*output + 1];
    std::string input = call.args[*end_of_options + 1];
    call.args[*output + 1] = "-";
    call.args.insert(call.args.begin(), "--show-session-key");
    bool to_stdout = call.inherit_stdout;
    call.inherit_stdout = false;
    GpgResult result = run_gpg1(home, call);
    wipe_secret(result.out);
    result.out.clear();
    const StatusLine* key = result.find("SESSION_KEY");
    if (key == nullptr || key->args.empty()) return result;

    ScratchDir scratch;
    GpgCall unwrap;
    unwrap.input = key->args[0] + "\n";
    unwrap.inherit_stdout = to_stdout;
    std::vector<std::string> argv = {gnupg2_program,
                                     "--homedir",
                                     scratch.path(),
                                     "--no-autostart",
                                     "--no-permission-warning",
                                     "--batch",
                                     "--status-fd",
                                     std::to_string(gpg_status_fd),
                                     "--override-session-key-fd",
                                     "0",
                                     "--ignore-mdc-error",
                                     "--unwrap",
                                     "--yes",
                                     "--output",
                                     target,
                                     "--decrypt",
                                     "--",
                                     input};
    GpgResult unwrapped = scratch.ok() ? run_gpg_argv(argv, unwrap) : GpgResult{};
    wipe_secret(*unwrap.input);
    std::erase_if(result.status, [](const StatusLine& s) { return s.keyword == "SESSION_KEY"; });
    result.exit_code = unwrapped.ok() ? 0 : 2;
    if (!unwrapped.ok()) result.err += "pgp: gpg could not take off the encryption only\n";
    return result;
}

// gpg1 says when each signature was made only on stderr: "gpg: Signature
// made Mon Dec 21 00:52:45 2026 UTC using RSA key ID 77B97B39" (its date in
// the C locale, in local time). Each as seconds since 1970, in the order of
// the signatures; an empty one where the date cannot be read.
std::vector<std::string> signature_times(const std::string& err) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::string> out;
    for_each_line(err, [&](std::string_view line) {
        constexpr std::string_view made = "gpg: Signature made ";
        if (!starts_with(line, made)) return;
        std::string rest(line.substr(made.size()));
        char weekday[8] = {};
        char month[8] = {};
        std::tm when{};
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int year = 0;
        std::string seconds;
        if (std::sscanf(rest.c_str(), "%3s %3s %d %d:%d:%d %d", weekday, month, &day, &hour,
                        &minute, &second, &year) == 7) {
            for (int m = 0; m < 12; ++m) {
                if (std::string_view(month) != months[m]) continue;
                when.tm_year = year - 1900;
                when.tm_mon = m;
                when.tm_mday = day;
                when.tm_hour = hour;
                when.tm_min = minute;
                when.tm_sec = second;
                when.tm_isdst = -1;
                std::time_t t = std::mktime(&when);
                if (t != static_cast<std::time_t>(-1)) seconds = std::to_string(t);
            }
        }
        out.push_back(seconds);
    });
    return out;
}

bool signature_report(const std::string& keyword) {
    return keyword == "SIG_ID" || keyword == "GOODSIG" || keyword == "BADSIG" ||
           keyword == "ERRSIG" || keyword == "EXPSIG" || keyword == "EXPKEYSIG" ||
           keyword == "REVKEYSIG";
}

bool ends_signature(const std::string& keyword) {
    return keyword == "VALIDSIG" || keyword == "BADSIG" || keyword == "ERRSIG";
}

}  // namespace

std::vector<std::string> gpg1_argv(const GpgHome& home, const GpgCall& call) {
    std::vector<std::string> argv = {home.program,
                                     "--homedir",
                                     home.home,
                                     "--no-options",
                                     "--no-default-keyring",
                                     "--keyring",
                                     home.ring,
                                     "--secret-keyring",
                                     home.secret_ring,
                                     "--allow-weak-digest-algos",
                                     "--allow-non-selfsigned-uid",
                                     "--trust-model",
                                     "always",
                                     "--no-auto-check-trustdb",
                                     "--no-random-seed-file",
                                     "--lock-never",
                                     "--no-permission-warning",
                                     "--no-secmem-warning"};
    for (const std::string& ring : home.run_rings)
        argv.insert(argv.begin() + 7, {"--keyring", ring});
    if (call.batch) argv.push_back("--batch");
    if (call.status) argv.insert(argv.end(), {"--status-fd", std::to_string(gpg_status_fd)});
    // gpg1 reads the pass phrase itself: no agent, no pin entry.
    if (call.passphrase) {
        argv.insert(argv.end(), {"--passphrase-fd", std::to_string(gpg_passphrase_fd)});
    }
    if (call.commands) argv.insert(argv.end(), {"--command-fd", std::to_string(gpg_command_fd)});
    argv.insert(argv.end(), call.args.begin(), call.args.end());
    return argv;
}

GpgResult run_gpg1(const GpgHome& home, const GpgCall& call) {
    if (position_of(call.args, "--unwrap")) return unwrap_with_session_key(home, call);
    GpgHome ready = home;
    StandIns stand_ins;
    if (!stand_in_for(ready.ring, stand_ins, "pubring.pgp") ||
        !stand_in_for(ready.secret_ring, stand_ins, "secring.pgp")) {
        GpgResult refused;
        refused.err = "pgp: cannot make a temporary file for gpg1\n";
        return refused;
    }
    GpgResult result = run_gpg_argv(gpg1_argv(ready, call), call);
    adjust_gpg1_result(result);
    return result;
}

void adjust_gpg1_result(GpgResult& result) {
    std::vector<std::string> times = signature_times(result.err);
    std::size_t signatures = 0;
    std::vector<StatusLine> status;
    status.reserve(result.status.size() + 2);
    bool in_signature = false;
    for (StatusLine& line : result.status) {
        if (signature_report(line.keyword) && !in_signature) {
            status.push_back({"NEWSIG", {}});
            if (signatures < times.size()) status.push_back({"SIG_TIME", {times[signatures]}});
            ++signatures;
            in_signature = true;
        }
        if (ends_signature(line.keyword)) in_signature = false;
        status.push_back(std::move(line));
    }
    result.status = std::move(status);
    // gpg1 does not check a conventionally encrypted PGP 2.x message's pass
    // phrase (PGP's two check bytes would help an attacker): with a wrong one
    // it decrypts to noise, which it mostly reports as no data at all, or
    // as a literal packet of an unknown format. Only a literal packet of a
    // real format, read to its end, counts as the right pass phrase.
    bool conventional = result.has("NEED_PASSPHRASE_SYM");
    const StatusLine* plaintext = result.find("PLAINTEXT");
    bool real_format = plaintext != nullptr && !plaintext->args.empty() &&
                       (plaintext->args[0] == "62" || plaintext->args[0] == "74" ||
                        plaintext->args[0] == "75" || plaintext->args[0] == "6C");
    if (conventional && (!real_format || result.exit_code != 0)) {
        std::erase_if(result.status,
                      [](const StatusLine& s) { return s.keyword == "DECRYPTION_OKAY"; });
        result.status.push_back({"BAD_PASSPHRASE", {}});
    }
    result.err = without_gpg1_warnings(result.err);
}

std::string without_gpg1_warnings(const std::string& err) {
    std::string out;
    bool dropping = false;
    for_each_line(err, [&](std::string_view line) {
        // Continuation lines belong to the line before.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !starts_with(line, "gpg:")) {
            if (!dropping) {
                out.append(line);
                out.push_back('\n');
            }
            return;
        }
        dropping = contains(line, "WARNING") || contains(line, "NOTE:") ||
                   contains(line, "please see") || contains(line, "assuming IDEA") ||
                   contains(line, "old style (PGP 2.x)") || contains(line, "Signature made") ||
                   contains(line, "Good signature") || contains(line, " aka ") ||
                   contains(line, "encrypted with") || contains(line, "not be usable by PGP") ||
                   contains(line, "not for normal use") || contains(line, "session key") ||
                   starts_with(line, "gpg:      ");
        if (!dropping) {
            out.append(line);
            out.push_back('\n');
        }
    });
    return out;
}

}  // namespace pgp26
