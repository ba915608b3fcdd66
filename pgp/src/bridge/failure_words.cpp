/*
 * Searches the stderr text of a gpg run for known fragments and returns the message for the first
 * that matches, or an empty string.
 */
#include "bridge/failure_words.hpp"

namespace pgp26 {

namespace {

bool says(const GpgResult& result, const char* text) {
    return result.err.find(text) != std::string::npos;
}

}  // namespace

std::string gpg_failure_words(const GpgResult& result) {
    // Tested first because a failed write can carry this cause too: "error writing to 'x': No
    // space left on device" gives "Disk full."
    if (says(result, "No space left on device")) return "\nDisk full.\n";
    if (says(result, "File too large") || says(result, "write error") ||
        says(result, "error writing") || says(result, "error creating")) {
        return "\nFile write error.\n";
    }
    if (says(result, "can't open") || says(result, "read error")) return "\nFile read error.\n";
    return {};
}

}  // namespace pgp26
