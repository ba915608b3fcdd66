#pragma once
// Finding a program to run: along a ":"-separated directory list, as PATH
// holds it. The current directory is searched only when the list names it
// ("."): a program that happens to lie where the user stands must never be
// run in place of the one meant.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The first executable regular file called `name` in the directories of
// `list`, as it was built (directory + "/" + name). Empty entries name no
// directory and are skipped. A candidate longer than `max_length` is passed
// over. Empty when none is found.
std::string search_directory_list(std::string_view name, std::string_view list,
                                  std::size_t max_length = std::string::npos);

// The program that a name given by the user stands for: a name that holds a
// "/" as it stands (absolute, or relative to the current directory), any
// other the first match along PATH. Empty when a bare name is not found.
std::string find_program(std::string_view name);

}  // namespace platform
