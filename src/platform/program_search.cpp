/*
 * Finds the file that a command name stands for. find_program settles empty names and names with a
 * slash itself and hands the rest to search_directory_list, which stops at the first match from
 * the left.
 */
#include "platform/program_search.hpp"

#include "platform/files.hpp"

namespace platform {

std::string search_directory_list(std::string_view name, std::string_view list,
                                  std::size_t max_length) {
    std::size_t start = 0;
    // After the last entry start is list.size() + 1, which ends the loop.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        std::string candidate(entry);
        if (candidate.back() != '/') candidate.push_back('/');
        candidate.append(name);
        if (candidate.size() > max_length) continue;
        if (is_executable_file(candidate)) return candidate;
    }
    return {};
}

std::string find_program(std::string_view name) {
    if (name.empty()) return {};
    // Returned untested: a path that does not exist comes back too.
    if (name.find('/') != std::string_view::npos) return std::string(name);
    return search_directory_list(name, environment("PATH"));
}

}  // namespace platform
