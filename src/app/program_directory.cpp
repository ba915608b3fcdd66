#include <string>

#include "app/load_settings.hpp"
#include "platform/files.hpp"

namespace app {

codec::PathText program_directory() {
    std::string dir = platform::current_directory();
    if (dir.empty()) return {};
    if (dir.back() != '/') dir.push_back('/');
    // A longer directory is not cut: a cut path would name another place.
    if (!codec::PathText::fits(dir)) return {};
    return codec::PathText(dir);
}

}  // namespace app
