#include "pgp2/checks.hpp"

#include <cstdio>
#include <cstdlib>

#include "bridge/colons.hpp"

namespace pgp26::pgp2 {

std::optional<CheckResults> check_certifications(const Session& session,
                                                const std::string& ring) {
    CheckResults results;
    GpgCall call;
    call.status = false;
    call.args = {"--with-colons", "--fixed-list-mode", "--check-sigs"};
    GpgHome home = session.gpg1_for(ring);
    GpgResult result = run_gpg(home, call);
    if (!result.started) {
        std::fprintf(stderr, "%s\n", gpg_start_failure(home, result).c_str());
        return std::nullopt;
    }
    for (const Key& key : parse_colon_listing(result.out)) {
        for (const UserId& uid : key.user_ids) {
            for (const Signature& sig : uid.signatures) {
                int sig_class = static_cast<int>(std::strtol(sig.sig_class.c_str(), nullptr, 16));
                results.emplace(CheckKey{key.key_id, uid.text, sig.signer, sig.date, sig_class},
                                sig.check);
            }
        }
    }
    return results;
}

char take_check(CheckResults& results, const CheckKey& key) {
    auto found = results.find(key);
    if (found == results.end()) return ' ';
    char gpg = found->second;
    results.erase(found);
    return gpg;
}

}  // namespace pgp26::pgp2
