// The key listings: -kv, -kvv, -kvc (and -kvvc), and -kc with its trust table.
#pragma once

#include "cli/session.hpp"

namespace pgp26 {

int view_keys(Session& session);   // -kv[v][c] [uid] [ring]
int check_keys(Session& session);  // -kc [uid] [ring]

}  // namespace pgp26
