// File names and output files of the message commands, by PGP 2.x's Unix
// rules: only .pgp, .asc and .sig count as extensions; an existing output is
// overwritten only after PGP's question (or +force), with the offer of a new
// name. gpg always writes into a fresh temporary file beside the output,
// which becomes the output only when gpg has succeeded: gpg deletes its
// output file when it fails, and it must never be handed an existing file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/session.hpp"

namespace pgp26 {

// "dir/letter.asc" -> "dir/letter"; "letter.txt" stays as it is.
std::string drop_pgp_extension(std::string_view path);

// The input path with its extension replaced: "letter.txt" -> "letter.txt.pgp",
// "letter.asc" -> "letter.pgp".
std::string force_extension(std::string_view path, std::string_view extension);

// The file a decryption reads: the name as given, or, when that does not
// exist and has no extension (.pgp, .asc, .sig), the name with .asc, .pgp
// or .sig added.
std::optional<std::string> find_input_file(const std::string& given);

// The part after the last '/'.
std::string_view base_name(std::string_view path);

// The output name to use when name may exist already: PGP's question
// "Output file '...' already exists.  Overwrite (y/N)? ", then "Enter new
// file name: ". extension is added to a new name without one (encryption
// and signing outputs; empty for decryption). std::nullopt: the user gave
// up (or batch mode without +force).
std::optional<std::string> confirm_output_name(Session& session, std::string name,
                                               std::string_view extension);

// A new empty file (mode 0600) in the directory of final_path, for gpg to
// write into; std::nullopt when it cannot be made.
std::optional<std::string> make_temporary_beside(const std::string& final_path);

// Gives the temporary file the mode a new file gets (0666 less the umask)
// and renames it to final_path, replacing what was there.
bool commit_output(const std::string& temporary, const std::string& final_path);

// Removes a temporary file; a plaintext is overwritten first.
void discard_output(const std::string& temporary, bool holds_plaintext);

// True when the file looks like text (no NUL and no control characters
// other than those of ordinary text in its first 4096 bytes).
bool is_text_file(const std::string& path);

// The whole file, or std::nullopt when it cannot be read.
std::optional<std::string> read_whole_file(const std::string& path);

// Replaces the content of an existing file (a temporary one: its mode stays).
bool fill_file(const std::string& path, std::string_view data);

// Writes data into a new temporary file beside final_path and commits it.
bool write_output_file(const std::string& final_path, std::string_view data);

}  // namespace pgp26
