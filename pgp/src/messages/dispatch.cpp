#include "cli/exit_codes.hpp"
#include "messages/messages.hpp"

namespace pgp26 {

int message_command(Session& session, RingEngine& engine) {
    const CommandLine& line = session.line;
    if (line.has('e') || line.has('s') || line.has('c')) return encrypt_or_sign(session, engine);
    if (line.plain.empty()) {
        session.say("\aInvalid arguments.\n");
        return session.fail(exit_code::invalid_arguments);
    }
    return decrypt_or_check(session, engine);
}

}  // namespace pgp26
