#include "messages/conventional_encrypt.hpp"

#include "pgp/argument_string.hpp"
#include "pgp/run_pgp.hpp"
#include "pgp/settings.hpp"
#include "screen/file_chooser.hpp"

namespace messages {

void conventional_encrypt() {
    const codec::PathText chosen =
        screen::file_chooser(pgp::settings().message_dir, "*.*", 63, " Choose a File to Encrypt ");
    if (chosen.empty()) return;
    // A path longer than a path text holds is refused, not cut.
    if (!screen::chosen_path_fits(chosen)) return;
    pgp::ArgumentString arguments("-c ");
    arguments.add_file(chosen);
    pgp::run_pgp(arguments);
}

}  // namespace messages
