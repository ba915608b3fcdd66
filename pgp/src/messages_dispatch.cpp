#include <cstdio>

#include "exit_codes.hpp"
#include "messages.hpp"
#include "startup.hpp"

namespace pgp26 {

int message_command(Session& session) {
    const CommandLine& line = session.line;
    if (line.has('e') || line.has('s') || line.has('c')) return encrypt_or_sign(session);
    if (!line.plain.empty()) return decrypt_or_check(session);
    std::fputs(usage_text().c_str(), stderr);
    return exit_code::invalid_arguments;
}

}  // namespace pgp26
