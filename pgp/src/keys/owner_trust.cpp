/*
 * Reads and writes a key's owner trust through the text that gpg exports and imports, and turns
 * the answer to the trust question into gpg's number. Both directions use one record form, the
 * fingerprint, a colon, the value and a closing colon. Nothing is cached here: each lookup runs an
 * export and scans it.
 */
#include "keys/owner_trust.hpp"

#include <cstdlib>

namespace pgp26 {

std::optional<int> stored_owner_trust(const GpgHome& home, const std::string& fingerprint) {
    GpgCall call;
    call.status = false;
    call.args = {"--export-ownertrust"};
    GpgResult result = run_gpg(home, call);
    // A failed gpg run gives no value at all, which callers can tell apart from the 0 returned
    // below when the export has no line for the key.
    if (!result.ok()) return std::nullopt;
    std::string prefix = fingerprint + ":";
    std::size_t pos = 0;
    while (pos < result.out.size()) {
        std::size_t end = result.out.find('\n', pos);
        if (end == std::string::npos) end = result.out.size();
        std::string line = result.out.substr(pos, end - pos);
        pos = end + 1;
        // The prefix ends in a colon, so a longer fingerprint with the same beginning does not
        // match. strtol stops at the closing colon: "ABCD:6:" gives 6.
        if (line.compare(0, prefix.size(), prefix) == 0) {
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

std::string owner_trust_question(const std::string& user_id) {
    return "\nMake a determination in your own mind whether this key actually\n"
           "belongs to the person whom you think it belongs to, based on available\n"
           "evidence.  If you think it does, then based on your estimate of\n"
           "that person's integrity and competence in key management, answer\n"
           "the following question:\n\n"
           "Would you trust \"" +
           user_id +
           "\"\nto act as an introducer and certify other people's public keys to you?\n"
           "(1=I don't know. 2=No. 3=Usually. 4=Yes, always.) ? ";
}

std::optional<int> trust_for_answer(char answer) {
    switch (answer) {
        case '1':
            return 2;
        case '2':
            return 3;
        case '3':
            return 4;
        case '4':
            return 5;
        default:
            return std::nullopt;
    }
}

}  // namespace pgp26
