#include "messages/conventional_encrypt.hpp"

#include "pgp_runner/argument_string.hpp"
#include "pgp_runner/run_pgp.hpp"
#include "pgp_runner/settings.hpp"
#include "screen/file_chooser.hpp"

namespace messages {

void conventional_encrypt() {
    const codec::PathText chosen =
        screen::file_chooser(pgp_runner::settings().message_dir, "*.*", 63, " Choose a File to Encrypt ");
    if (chosen.empty()) return;
    // A path longer than a path text holds is refused, not cut.
    if (!screen::chosen_path_fits(chosen)) return;
    pgp_runner::ArgumentString arguments("-c ");
    arguments.add_file(chosen);
    pgp_runner::run_pgp(arguments);
}

}  // namespace messages
