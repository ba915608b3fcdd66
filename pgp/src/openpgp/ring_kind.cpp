#include "openpgp/ring_kind.hpp"

#include <sys/stat.h>

#include "bridge/regular_file.hpp"
#include "openpgp/armor.hpp"
#include "openpgp/bytes.hpp"
#include "openpgp/packet_header.hpp"

namespace pgp26::openpgp {

namespace {

constexpr int tag_secret_key = 5;
constexpr int tag_public_key = 6;

// Regular files only, read without waiting (bridge/regular_file).
std::string read_head(const std::string& path, std::size_t size) {
    return read_regular_file(path, size).value_or(std::string());
}

// The first key packet's header and version byte; anything before it (a
// comment) is stepped over.
bool pgp2_key_first(std::string_view head) {
    std::size_t pos = 0;
    while (pos < head.size()) {
        auto h = read_header(head, pos);
        // PGP 2.x writes old-format headers with a length, only.
        if (!h || h->new_format || h->length != BodyLength::fixed) return false;
        std::size_t body = pos + h->header_size;
        if (h->tag == tag_public_key || h->tag == tag_secret_key) {
            if (h->body_size == 0 || body >= head.size()) return false;
            unsigned version = byte_at(head, body);
            return version == 2 || version == 3;
        }
        if (h->body_size > head.size() - body) return false;
        pos = body + h->body_size;
    }
    return false;
}

}  // namespace

bool is_pgp2_ring(const std::string& path) {
    return pgp2_key_first(read_head(path, 4096));
}

bool is_pgp2_key_file(const std::string& path) {
    std::string head = read_head(path, 65536);
    if (head.empty()) return false;
    if ((byte_at(head, 0) & 0x80) != 0) return pgp2_key_first(head);
    auto binary = dearmor(head);
    return binary && pgp2_key_first(*binary);
}

bool takes_pgp2_keys(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) != 0 || st.st_size == 0 || is_pgp2_ring(path);
}

}  // namespace pgp26::openpgp
