#pragma once
// Files and folders of the program's own in the folder for temporary files,
// made so that no other user can read them or put anything in their place.

#include <string>
#include <string_view>

namespace platform {

// The folder for temporary files: TMPDIR when it is set, otherwise /tmp.
std::string temporary_folder();

// A new file in `folder`, named prefix + six characters + suffix, made only
// where nothing has that name yet (O_EXCL, never through a link), readable
// and writable by this user alone, holding `bytes`. Its path; empty, with
// the system's words in `why_not`, when it could not be made or written
// (nothing is left behind then).
std::string write_private_file(std::string_view folder, std::string_view prefix,
                               std::string_view suffix, std::string_view bytes,
                               std::string& why_not);

// A new folder in `folder`, named prefix + six characters, that only this
// user may enter. Its path; empty, with the system's words, when it could
// not be made.
std::string make_private_folder(std::string_view folder, std::string_view prefix,
                                std::string& why_not);

// Removes an empty folder; false when that failed.
bool remove_folder(std::string_view path);

}  // namespace platform
