// PGP's Unix file naming: only .pgp, .asc and .sig count as extensions.
#pragma once

#include <string>
#include <string_view>

#include "cli/session.hpp"

namespace pgp26 {

// The name with its .pgp/.asc/.sig extension (if any) replaced by ext.
std::string replace_extension(std::string_view name, std::string_view ext);

// The name with ext added when it has no .pgp/.asc/.sig extension.
std::string default_extension(std::string_view name, std::string_view ext);

// PGP's overwrite question for an existing output file, then the new-name
// prompt (with ext forced or defaulted onto the new name). Empty result:
// the user gave up.
std::string confirm_output_name(Session& session, const std::string& name, std::string_view ext,
                                bool force_ext);

// Writes data to a new file readable by the user only when private is set.
bool write_file(const std::string& path, std::string_view data, bool owner_only = false);

}  // namespace pgp26
