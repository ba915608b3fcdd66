/*
 * Sorts a finished gpg run by searching its stderr for known phrases and gives back a sentence for
 * the user or a verdict on a listing. The phrases are English, so this relies on run_gpg_argv
 * setting LC_MESSAGES=C. A run marked as died is judged before its text is, and the first matching
 * cause wins, so the order of the tests decides the answer.
 */
#include "bridge/failure_words.hpp"

#include <csignal>
#include <cstring>
#include <initializer_list>

namespace pgp26 {

namespace {

bool says(const GpgResult& result, const char* text) {
    return result.err.find(text) != std::string::npos;
}

bool says_any(const GpgResult& result, std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        if (says(result, text)) return true;
    }
    return false;
}

// gpg could not make a lock file or its trust database in the home: the
// folder is read-only or not the user's to write.
bool folder_not_writable(const GpgResult& result) {
    // "Permission denied" needs a second phrase about a lock, the trustdb or creating a file,
    // because alone it could equally concern a file that cannot be read.
    return says_any(result, {"can't create lock", "can't allocate lock", "Read-only file system"}) ||
           (says(result, "Permission denied") &&
            says_any(result, {"lock", "trustdb", "can't create", "error creating"}));
}

bool ring_unreadable(const GpgResult& result) {
    // The search is case-sensitive, hence both spellings of some phrases.
    return says_any(result, {"read error", "Invalid keyring", "invalid packet", "Invalid packet",
                             "keydb_search failed", "keyblock resource", "Unknown version",
                             "unknown version", "mpi larger", "mpi too large"});
}

}  // namespace

std::string gpg_failure_cause(const GpgResult& result) {
    if (result.died) {
        if (result.signal != 0) {
            const char* name = strsignal(result.signal);
            // strsignal may return null, in which case the number stands alone.
            return "GnuPG (gpg) was ended by signal " + std::to_string(result.signal) +
                   (name != nullptr ? std::string(" (") + name + ")" : std::string()) + ".";
        }
        return "GnuPG (gpg) ended with exit code " + std::to_string(result.exit_code) +
               ", which it never gives.";
    }
    // Goes before the write errors: "write error: No space left on device" must give "Disk full.",
    // not "File write error."
    if (says(result, "No space left on device")) return "Disk full.";
    if (folder_not_writable(result)) return "Cannot write to the key ring's folder.";
    if (says_any(result, {"File too large", "write error", "error writing", "error creating"}))
        return "File write error.";
    if (says_any(result, {"can't open", "read error"})) return "File read error.";
    return {};
}

std::string gpg_failure_words(const GpgResult& result) {
    std::string cause = gpg_failure_cause(result);
    return cause.empty() ? cause : "\n" + cause + "\n";
}

ListingEnd listing_end(const GpgResult& result, bool names_given) {
    if (result.died) return ListingEnd::other_failure;
    if (result.exit_code == 0) return ListingEnd::whole;
    if (says(result, "No space left on device") || folder_not_writable(result))
        return ListingEnd::other_failure;
    // Tested before the missing name, so a damaged ring is not taken for whole when stderr also
    // has "No public key".
    if (ring_unreadable(result)) return ListingEnd::unreadable_ring;
    // A name that is not on the ring: the listing of the others is whole.
    if (names_given && result.exit_code == 2 && says(result, "No public key"))
        return ListingEnd::whole;
    return ListingEnd::other_failure;
}

std::string listing_failure(const GpgResult& result, const std::string& ring) {
    // These conditions mirror the order in listing_end; change both together, or the message will
    // contradict the verdict.
    if (!result.died && ring_unreadable(result) && !says(result, "No space left on device") &&
        !folder_not_writable(result)) {
        return "Could not read key from file '" + ring + "'.";
    }
    std::string cause = gpg_failure_cause(result);
    return cause.empty() ? "gpg could not read the key ring '" + ring + "'." : cause;
}

}  // namespace pgp26
