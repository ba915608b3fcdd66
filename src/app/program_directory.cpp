#include <string>

#include "app/load_settings.hpp"
#include "platform/files.hpp"

namespace app {

platform::PathText program_directory() {
    std::string dir = platform::current_directory();
    if (dir.empty()) return {};
    if (dir.back() != '/') dir.push_back('/');
    // A longer directory is not cut: a cut path would name another place.
    if (!platform::PathText::fits(dir)) return {};
    return platform::PathText(dir);
}

}  // namespace app
