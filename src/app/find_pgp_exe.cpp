/*
 * Looks for the program pgp in the directories of PATH and, only when that gives nothing, in
 * PGPPATH; the result is empty when both searches fail.
 */
#include "app/load_settings.hpp"
#include "platform/files.hpp"
#include "platform/program_search.hpp"

namespace app {

codec::PathText search_directory_list(std::string_view name, std::string_view list) {
    return codec::PathText(
        platform::search_directory_list(name, list, codec::PathText::capacity));
}

codec::PathText find_pgp_exe() {
    const codec::PathText on_path = search_directory_list("pgp", platform::environment("PATH"));
    if (!on_path.empty()) return on_path;
    return search_directory_list("pgp", platform::environment("PGPPATH"));
}

}  // namespace app
