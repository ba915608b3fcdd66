/*
 * Reads and writes owner trust by running gpg, with lines of the form fingerprint:value: as the
 * text form in both directions, and maps the OwnerTrust enum to the numbers used there.
 */
#include "gnupg/owner_trust.hpp"

#include <cstdlib>

namespace pgp26 {

// Scans the export line by line for the first one that begins with the fingerprint and its colon.
// A failed gpg run gives nullopt, which keeps it apart from the 0 of a fingerprint without a line.
std::optional<int> stored_owner_trust(const GpgHome& home, const std::string& fingerprint) {
    GpgCall call;
    call.status = false;
    call.args = {"--export-ownertrust"};
    GpgResult result = run_gpg(home, call);
    if (!result.ok()) return std::nullopt;
    std::string prefix = fingerprint + ":";
    std::size_t pos = 0;
    while (pos < result.out.size()) {
        std::size_t end = result.out.find('\n', pos);
        if (end == std::string::npos) end = result.out.size();
        std::string line = result.out.substr(pos, end - pos);
        pos = end + 1;
        if (line.compare(0, prefix.size(), prefix) == 0) {
            // strtol stops at the next colon, so "ABCD:6:" gives 6 for the fingerprint "ABCD".
            return static_cast<int>(std::strtol(line.c_str() + prefix.size(), nullptr, 10));
        }
    }
    return 0;
}

bool store_owner_trust(const GpgHome& home, const std::string& fingerprint, int value) {
    GpgCall call;
    call.input = fingerprint + ":" + std::to_string(value) + ":\n";
    call.args = {"--import-ownertrust"};
    return run_gpg(home, call).ok();
}

int owner_trust_value(OwnerTrust trust) {
    switch (trust) {
        case OwnerTrust::unknown:
            return 2;
        case OwnerTrust::untrusted:
            return 3;
        case OwnerTrust::marginal:
            return 4;
        case OwnerTrust::complete:
            return 5;
        case OwnerTrust::ultimate:
            return 6;
    }
    return 0;
}

}  // namespace pgp26
