// A small ring with the cases that matter to the listings, made once per
// test program with fixed dates (2020/01/02) and copied for each test:
//   Anna   own key (secret part, ultimate), two user IDs
//   Bruno  certified by Anna, owner trust marginal
//   Chidi  certified by Bruno and by Zed (not on the ring), trust untrusted
//   Dora   revoked
//   Emil "Mick"  disabled, trust "I don't know", certified by Anna
//   Fay    certified by Anna, trust complete
//   Gus    no trust, no certification
#pragma once

#include <map>
#include <string>

#include "support.hpp"

namespace pgp_test {

struct RingFixture {
    std::string home;                         // read-only master copy
    std::map<std::string, std::string> ids;   // "A" -> 8-digit key ID, ...
    std::map<std::string, std::string> fprs;  // "A" -> fingerprint
};

const RingFixture& ring_fixture();

// A fresh writable copy of the fixture home in dir.
std::string fixture_copy(const TempDir& dir);

}  // namespace pgp_test
