// PGP 2.x's maintenance pass: after the ring changed, the validity of every
// user ID and the trust of every signature are worked out again from the
// owner trusts and the certifications, as PGP writes them into its trust
// packets (what its next -kc would show).
//
// Ultimately trusted own keys (0x80 in the key's trust byte, and the secret
// key in the secret ring) are valid, and so are their user IDs. Then, level
// by level up to Cert_Depth, a user ID becomes valid from the checked
// signatures (0x40) of keys already valid: a complete (or ultimate) signer
// counts 1/Completes_Needed, a marginal one 1/Marginals_Needed; a sum of 1
// makes the user ID complete, less marginal. A key with a complete user ID
// is valid. A checked signature by a valid key carries its signer's owner
// trust, whatever it is, and the mark of a trust path (0x80); any other
// signature nothing but its checked bit (as genuine PGP 2.6.3i's rings
// show: a fully valid untrusted signer gives 0xc2, a marginally valid
// signer 0x40). A revoked key's trust byte becomes "untrusted" (0x02, the
// disabled bit kept, no longer one's own).
#pragma once

#include <cstdint>
#include <set>

#include "pgp2/ring_file.hpp"

namespace pgp26::pgp2 {

struct TrustNumbers {
    long completes_needed = 1;
    long marginals_needed = 2;
    long cert_depth = 4;
};

// Rewrites the user ID and signature trust bytes of the ring. Owner trust,
// the disabled bit, the "approved anyway" bit and the checked bit are kept.
void update_trust(RingFile& ring, const TrustNumbers& numbers,
                  const std::set<std::uint64_t>& secret_ids);

}  // namespace pgp26::pgp2
