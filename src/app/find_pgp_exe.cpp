#include <string>

#include "app/load_settings.hpp"
#include "platform/files.hpp"

namespace app {

platform::PathText search_directory_list(std::string_view name, std::string_view list) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        std::string candidate(entry);
        if (candidate.back() != '/') candidate.push_back('/');
        candidate.append(name);
        if (!platform::PathText::fits(candidate)) continue;
        if (platform::is_executable_file(candidate)) return platform::PathText(candidate);
    }
    return {};
}

platform::PathText find_pgp_exe() {
    const platform::PathText on_path = search_directory_list("pgp", platform::environment("PATH"));
    if (!on_path.empty()) return on_path;
    return search_directory_list("pgp", platform::environment("PGPPATH"));
}

}  // namespace app
