// What the message operations share: the input file, the recipients and
// their validity warnings, the signing key, text detection, and the wipe.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "colons.hpp"
#include "session.hpp"

namespace pgp26 {

std::optional<std::string> read_whole_file(const std::string& path);

// True when the data looks like text (no NUL bytes, few control characters).
bool looks_like_text(std::string_view data);

// The warning PGP prints for a key that is not fully valid (empty when it is).
std::string validity_warning(const Key& key, const std::string& uid);

// Overwrites the file with zeros, flushes it to the disk and removes it.
bool wipe_file(const std::string& path);

// The signing key for -s: -u, else MyName, else the first secret key; with
// PGP's note when neither -u nor MyName names one.
const Key* choose_signer(Session& session, const std::vector<Key>& keys);

// The key (primary) that owns a key or subkey ID.
const Key* owner_of(const std::vector<Key>& keys, std::uint64_t key_or_subkey_id);

// "YYYY/MM/DD HH:MM GMT"
std::string format_time(std::int64_t seconds);

}  // namespace pgp26
