/*
 * Rejects the command: prints the invalid-arguments message and returns that failure code.
 */
#include "exit_codes.hpp"
#include "messages.hpp"

namespace pgp26 {

int message_command(Session& session) {
    session.say("\aInvalid arguments.\n");
    return session.fail(exit_code::invalid_arguments);
}

}  // namespace pgp26
