#include "keys/user_id_list.hpp"

namespace keys {

UserIdList& user_id_list() {
    static UserIdList instance;
    return instance;
}

std::string shown_name(std::string_view user_id) {
    const std::size_t bracket = user_id.find('<');
    // With the bracket at 1-based position p the name is its first p - 2
    // characters.
    if (bracket != std::string_view::npos && bracket >= 2)
        return std::string(user_id.substr(0, bracket - 1));
    return std::string(user_id.substr(0, 40));
}

UserIdEntry user_id_entry(std::string_view user_id) {
    return UserIdEntry(shown_name(user_id));
}

}  // namespace keys
