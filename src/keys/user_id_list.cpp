/*
 * Derives the listed name from a user ID, as bytes for PGP and as cells for the screen.
 */
#include "keys/user_id_list.hpp"

#include "keys/shown_text.hpp"

namespace keys {

UserIdList& user_id_list() {
    static UserIdList instance;
    return instance;
}

std::string shown_name(std::string_view user_id, bool utf8) {
    const std::size_t bracket = user_id.find('<');
    // With the bracket at 1-based position p the name is its first p - 2
    // characters.
    if (bracket != std::string_view::npos) {
        // In "Ann <a@b>" the bracket is at 4, and "Ann " loses its blank. A leading bracket gives
        // nothing, so the 40-character fallback applies.
        const std::string_view name = without_last_character(user_id.substr(0, bracket), utf8);
        if (!name.empty()) return std::string(name);
    }
    return std::string(first_characters(user_id, 40, utf8));
}

std::string entry_text(std::string_view user_id, bool utf8) {
    // The view points into a temporary, so it is copied within the same statement.
    return std::string(first_characters(shown_name(user_id, utf8), entry_capacity, utf8));
}

UserIdEntry user_id_entry(std::string_view user_id, bool utf8) {
    return UserIdEntry(shown_cells(entry_text(user_id, utf8), utf8));
}

}  // namespace keys
