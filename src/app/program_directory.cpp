#include <string>

#include "app/load_settings.hpp"
#include "platform/files.hpp"

namespace app {

platform::Text program_directory() {
    const std::string path = platform::executable_path();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // A longer directory is not cut: a cut path would name another place.
    if (slash + 1 > max_program_directory_length) return {};
    return platform::Text(std::string_view(path).substr(0, slash + 1));
}

}  // namespace app
