/*
 * Puts a changed ring on disk. A public ring first gets its missing trust packets and then newly
 * worked out trust, both in the caller's object; a secret ring goes out as it stands. Both end in
 * replace_ring, which stops at the first failed step.
 */
#include "pgp2/ring_save.hpp"

#include <sys/stat.h>

#include <cctype>

#include "files/output.hpp"
#include "files/reading.hpp"
#include "pgp2/maintenance.hpp"

namespace pgp26::pgp2 {

namespace {

bool replace_ring(const std::string& path, const std::string& bytes, bool keep_backup) {
    struct stat before {};
    bool existed = stat(path.c_str(), &before) == 0;
    if (existed && keep_backup) {
        auto old = read_whole_file(path);
        // The backup comes first, so if it fails the ring itself has not been touched.
        if (!old || !write_output_file(backup_name(path), *old)) return false;
    }
    if (!write_output_file(path, bytes)) return false;
    // The mask drops the file type and keeps the permission bits: 0100600 becomes 0600.
    if (existed) chmod(path.c_str(), before.st_mode & 07777);
    return true;
}

}  // namespace

std::string backup_name(const std::string& ring) {
    std::size_t slash = ring.rfind('/');
    std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    // At least one character must precede the extension: "a/Ring.PGP" gives "a/Ring.bak", but
    // "a/.pgp" gives "a/.pgp.bak".
    if (ring.size() >= base + 5) {
        std::string tail = ring.substr(ring.size() - 4);
        for (char& c : tail)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tail == ".pgp") return ring.substr(0, ring.size() - 4) + ".bak";
    }
    return ring + ".bak";
}

TrustNumbers trust_numbers(const Session& session) {
    TrustNumbers numbers;
    numbers.completes_needed = session.settings.completes_needed;
    numbers.marginals_needed = session.settings.marginals_needed;
    numbers.cert_depth = session.settings.cert_depth;
    return numbers;
}

bool save_public_ring(const Session& session, const std::string& path, RingFile& ring,
                      const std::set<std::uint64_t>& secret_ids, bool keep_backup) {
    for (KeyBlock& block : ring.keys)
        add_missing_trust(block);
    update_trust(ring, trust_numbers(session), secret_ids);
    return replace_ring(path, ring_bytes(ring), keep_backup);
}

bool save_secret_ring(const std::string& path, const RingFile& ring) {
    return replace_ring(path, ring_bytes(ring), true);
}

}  // namespace pgp26::pgp2
