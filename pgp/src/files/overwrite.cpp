/*
 * Settles the name an output may be written to, asking until one is free, may be overwritten or is
 * given up. It writes and deletes nothing itself; the caller gets the name back and does the rest.
 */
#include "files/overwrite.hpp"

#include "files/names.hpp"

namespace pgp26 {

std::optional<std::string> confirm_output_name(Session& session, std::string name,
                                               std::string_view extension, NewName rule) {
    // A newly typed name comes back to this test, so it too is asked about when it exists.
    while (file_exists(name) && !session.settings.force) {
        if (session.batch()) {
            session.say("\n\aOutput file '" + name + "' already exists.\n");
            return std::nullopt;
        }
        if (session.console->ask_yes_no(
                "\n\aOutput file '" + name + "' already exists.  Overwrite (y/N)? ", false)) {
            break;
        }
        std::string answer = session.console->ask("\nEnter new file name: ");
        if (answer.empty()) return std::nullopt;
        // With ".pgp" as the extension, a typed "letter.asc" stays so under add_extension and
        // becomes "letter.pgp" under replace_extension.
        switch (rule) {
            case NewName::as_typed:
                name = answer;
                break;
            case NewName::add_extension:
                name = default_extension(answer, extension);
                break;
            case NewName::replace_extension:
                name = replace_extension(answer, extension);
                break;
        }
    }
    return name;
}

}  // namespace pgp26
