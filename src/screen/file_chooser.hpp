#pragma once
// The file chooser: a dialog in which the user picks one file, starting in a
// given directory and listing the files that match one or more wildcard
// masks; and the help it shows.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "codec/fixed_text.hpp"

namespace screen {

// The bits of a chooser's attribute set.
namespace file_attribute {
constexpr int read_only = 1, hidden = 2, system = 4, volume_label = 8, directory = 16, archive = 32;
}  // namespace file_attribute

// Shows the dialog titled `title` in `start_dir` (when that is not usable,
// in the current directory), listing what matches `mask` (blank-separated
// patterns, empty meaning "*.*") by the rules of `attribute`. Returns the
// chosen file's path, or the empty text when the user cancels. A name typed
// without wildcards is returned as typed. The current directory and the
// screen are the same afterwards as before.
codec::PathText file_chooser(std::string_view start_dir, std::string_view mask, int attribute,
                            std::string_view title);

// The help the chooser shows for Help, Alt-H and F1; the control with the
// focus is handed over and not used.
void file_chooser_help(int focused_control);

// The entries of the file list for a directory: its subdirectories (marked
// by a "/" at the end) when `attribute` holds 16, and the regular files that
// match any pattern of `mask`; hidden entries (a name starting with ".")
// only when `attribute` holds 2. Sorted by name, each entry once.
std::vector<std::string> file_list_entries(std::string_view dir, std::string_view mask,
                                           int attribute);
// The entries of the directory list: ".." (except in "/"), then the
// subdirectories sorted by name; hidden ones only when `attribute` holds 2.
std::vector<std::string> directory_list_entries(std::string_view dir, int attribute);
// True when the name matches any blank-separated pattern of the mask,
// letters compared without regard to case.
bool mask_matches(std::string_view mask, std::string_view name);

// Callers keep a chosen path in a path text (4,096 characters). True when
// the path fits; otherwise an error box says so and the caller must not
// use it.
constexpr std::size_t chosen_path_capacity = codec::PathText::capacity;
bool chosen_path_fits(std::string_view path);

}  // namespace screen
