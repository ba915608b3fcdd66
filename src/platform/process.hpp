#pragma once
// Child programs: started directly with an argument vector, never through a
// shell, and reported with the DOS error codes of a failed start.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// DOS error codes of a start that failed.
namespace dos_error {
constexpr int file_not_found = 2;
constexpr int path_not_found = 3;
constexpr int access_denied = 5;
constexpr int not_enough_memory = 8;
constexpr int invalid_format = 11;
}  // namespace dos_error

// Splits a command tail into words by the DOS rules: blanks separate words; a pair of double quotes
// groups what is between them into the word (the quotes are removed; "" alone is an empty word); a
// quote left open runs to the end of the text.
std::vector<std::string> split_dos_words(std::string_view command_tail);

struct ChildOptions {
    // Empty: the child writes to the console. Otherwise its standard output
    // goes into this file, created (readable and writable by the user only)
    // or truncated.
    std::string stdout_path;
    // Console text colour while the child runs.
    int text_colour = 14;
    // True: the child gets no terminal to ask on: it runs in a session of
    // its own without a controlling terminal, its standard input empty
    // (/dev/null), so that a question it would ask on the terminal finds
    // none and takes its answer from the empty input. Its standard error
    // still shows on the console.
    bool without_terminal = false;
};

// Runs `program` with `args` (not including the program itself) on the
// console, with the program's environment and working directory, and waits
// for it to end. The child is a process group of its own and, on a
// terminal, the terminal's foreground group while it runs: Ctrl-C,
// Ctrl-\ and Ctrl-Z reach it alone, and a stop of the child stops the
// program too (job_control.hpp). On every way out the child's group is
// ended first.
// Returns 0 when the child was started and has ended, otherwise the DOS
// error code of the failed start. The child's own exit status is no start
// error; when `exit_status` is given it receives that status (128 + N when
// signal N ended the child), or -1 when the child did not start. After a
// failed start `reason`, when given, receives the system's own words for
// the failure where they say more than the code's DOS message ("Permission
// denied"), and is empty otherwise.
int run_child(const std::string& program, const std::vector<std::string>& args,
              const ChildOptions& options = {}, int* exit_status = nullptr,
              std::string* reason = nullptr);

}  // namespace platform
