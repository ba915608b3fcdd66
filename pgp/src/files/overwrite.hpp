// PGP's one question for an output file that exists already.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/session.hpp"

namespace pgp26 {

// What becomes of a new name typed at "Enter new file name: ".
enum class NewName {
    as_typed,           // decryption outputs
    add_extension,      // the extension added when the name has none
    replace_extension,  // the extension always put in place (-kxa: .asc)
};

// "\n\aOutput file '...' already exists.  Overwrite (y/N)? ", then "\nEnter
// new file name: ", until the name is free or may be overwritten (+force
// overwrites without asking). std::nullopt: the user gave up with an empty
// name, or batch mode met an existing file.
std::optional<std::string> confirm_output_name(Session& session, std::string name,
                                               std::string_view extension = {},
                                               NewName rule = NewName::as_typed);

}  // namespace pgp26
