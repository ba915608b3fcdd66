/*
 * Runs gpg1 once over a whole ring and files each check letter it prints under the signature it
 * belongs to. The listing is read twice: the shared colon parser gives the signatures under user
 * IDs, then a scan of its own picks up revocations on the key itself. The caller draws the map
 * down through take_check, which removes what it hands out.
 */
#include "pgp2/checks.hpp"

#include <cstdio>
#include <cstdlib>

#include "bridge/colons.hpp"
#include "bridge/lines.hpp"

namespace pgp26::pgp2 {

namespace {

std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    for (;;) {
        std::size_t colon = line.find(':', at);
        // The views point into the line, so they live only as long as the listing. "a::b" gives
        // "a", "" and "b"; an empty line gives one empty field.
        out.push_back(line.substr(at, colon == std::string_view::npos ? colon : colon - at));
        if (colon == std::string_view::npos) return out;
        at = colon + 1;
    }
}

// The checks of the revocations right on a key ("rev" records before its
// first user ID), which the colon listing's reader does not keep.
void add_revocation_checks(std::string_view listing, CheckResults& results) {
    std::uint64_t key = 0;
    bool on_key = false;
    for_each_line(listing, [&](std::string_view line) {
        std::vector<std::string_view> f = fields_of(line);
        if (f.empty()) return;
        if (f[0] == "pub" && f.size() > 4) {
            key = std::strtoull(std::string(f[4]).c_str(), nullptr, 16);
            on_key = true;
        } else if (f[0] == "uid" || f[0] == "sub") {
            // From here a "rev" record belongs to a user ID or subkey, until the next "pub".
            on_key = false;
        } else if (f[0] == "rev" && on_key && f.size() > 10) {
            std::uint64_t signer = std::strtoull(std::string(f[4]).c_str(), nullptr, 16);
            std::int64_t date = std::strtoll(std::string(f[5]).c_str(), nullptr, 10);
            // strtol stops at the first character that is not hex, so "20x" gives 0x20.
            int sig_class = static_cast<int>(std::strtol(std::string(f[10]).c_str(), nullptr, 16));
            results.emplace(CheckKey{key, "", signer, date, sig_class},
                            f[1].empty() ? ' ' : f[1][0]);
        }
    });
}

}  // namespace

std::optional<CheckResults> check_certifications(const Session& session,
                                                const std::string& ring) {
    CheckResults results;
    GpgCall call;
    call.status = false;
    call.args = {"--with-colons", "--fixed-list-mode", "--check-sigs"};
    GpgHome home = session.gpg1_for(ring);
    GpgResult result = run_gpg(home, call);
    // Only a failed start ends here; gpg1's exit code is not looked at.
    if (!result.started) {
        std::fprintf(stderr, "%s\n", gpg_start_failure(home, result).c_str());
        return std::nullopt;
    }
    for (const Key& key : parse_colon_listing(result.out)) {
        for (const UserId& uid : key.user_ids) {
            for (const Signature& sig : uid.signatures) {
                int sig_class = static_cast<int>(std::strtol(sig.sig_class.c_str(), nullptr, 16));
                // A multimap, so two signatures alike in all five parts keep a letter each.
                results.emplace(CheckKey{key.key_id, uid.text, sig.signer, sig.date, sig_class},
                                sig.check);
            }
        }
    }
    add_revocation_checks(result.out, results);
    return results;
}

char take_check(CheckResults& results, const CheckKey& key) {
    auto found = results.find(key);
    if (found == results.end()) return ' ';
    char gpg = found->second;
    // Erases this one entry; a twin stays for the next call.
    results.erase(found);
    return gpg;
}

}  // namespace pgp26::pgp2
