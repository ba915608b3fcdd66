#include "messages/message_engine.hpp"

namespace pgp26 {

MessageRing default_message_ring(const Session& session, const Pgp2Ways& pgp2) {
    if (session.is_pgp2_ring(session.default_ring)) return pgp2.load_ring(session);
    return load_message_ring(session);
}

}  // namespace pgp26
