#include "keys/owner_trust.hpp"

#include <cstdlib>

namespace pgp26 {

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
