/*
 * Looks for pgp along PATH first and then along PGPPATH, passing over candidates longer than a
 * PathText holds.
 */
#include "app/load_settings.hpp"
#include "platform/files.hpp"
#include "platform/program_search.hpp"

namespace app {

platform::PathText search_directory_list(std::string_view name, std::string_view list) {
    return platform::PathText(
        platform::search_directory_list(name, list, platform::PathText::capacity));
}

platform::PathText find_pgp_exe() {
    const platform::PathText on_path = search_directory_list("pgp", platform::environment("PATH"));
    // Empty means not found; the second search's result is returned even when empty.
    if (!on_path.empty()) return on_path;
    return search_directory_list("pgp", platform::environment("PGPPATH"));
}

}  // namespace app
