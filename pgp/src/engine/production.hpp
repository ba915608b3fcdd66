// Running the gpg call that makes a planned product, with the pass phrase
// it needs: the signer's dialogue when it signs, the conventional pass phrase
// for -c, none for encryption alone. Shared by the gpg 2.2 and the PGP 2.x
// (gpg1) ways of making a product.
#pragma once

#include "bridge/gpg.hpp"
#include "cli/session.hpp"
#include "engine/message_plan.hpp"

namespace pgp26 {

// "Just a moment...." follows a pass phrase that was taken; the conventional
// pass phrase is wiped after its use.
Production run_product(Session& session, const GpgHome& home, const GpgCall& call,
                       Parties& parties);

}  // namespace pgp26
