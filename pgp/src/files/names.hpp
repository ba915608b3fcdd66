// File names by PGP 2.x's Unix rules: only .pgp, .asc and .sig count as
// extensions, and only where something stands before them (".asc" alone is
// a name, not an extension). Also the sender's stored name that -p may use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pgp26 {

// The part after the last '/'.
std::string_view base_name(std::string_view path);

// The directory part ("." when there is none, "/" for the root).
std::string directory_of(const std::string& path);

// True when the base name ends in .pgp, .asc or .sig (in any case) after at
// least one other character.
bool has_pgp_extension(std::string_view name);

// "dir/letter.asc" -> "dir/letter"; "letter.txt" stays as it is.
std::string drop_pgp_extension(std::string_view path);

// The extension replaced (or added): "letter.txt" -> "letter.txt.pgp",
// "letter.asc" -> "letter.pgp".
std::string replace_extension(std::string_view path, std::string_view extension);

// The extension added only when the name has none: "key" -> "key.pgp",
// "key.asc" stays.
std::string default_extension(std::string_view path, std::string_view extension);

// The file a decryption reads: the name as given, or, when that does not
// exist and has no extension, the name with .asc, .pgp or .sig added.
std::optional<std::string> find_input_file(const std::string& given);

// Only the stored name's base name (after the last '/'), so that a message
// cannot write outside the current directory. Refused (std::nullopt, with
// refusal saying why, fit to follow "The original file name ") when that is
// empty, "." or "..", or holds a control character.
std::optional<std::string> original_file_name(std::string_view stored, std::string& refusal);

}  // namespace pgp26
