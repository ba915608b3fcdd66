// PGP's words for the signature checks that gpg reported in its status
// lines: good, bad, signer's key missing, signer's key not fully valid or
// revoked.
#pragma once

#include <functional>

#include "bridge/gpg.hpp"
#include "cli/session.hpp"
#include "engine/message_ring.hpp"
#include "messages/key_files.hpp"

namespace pgp26 {

struct SignatureReport {
    int signatures = 0;  // NEWSIG seen
    int good = 0;
    int bad = 0;
    int missing_key = 0;
    int unreadable = 0;  // could not be checked for another reason
};

// For a signer's key the ring does not hold, the user may name a file
// holding it: the signatures are then checked again by the same gpg run,
// with that file's key read too.
struct SignerKeyFiles {
    NamedKeyFiles* files = nullptr;
    std::function<GpgResult()> check_again;
};

SignatureReport report_signatures(Session& session, const MessageRing& ring,
                                  const GpgResult& result,
                                  const SignerKeyFiles* key_files = nullptr);

// "YYYY/MM/DD HH:MM" in UTC.
std::string format_minute(std::int64_t seconds);

}  // namespace pgp26
