/*
 * Finds the recorded PGP 2.x files under PGP_SOURCE_DIR and hands tests copies they may change.
 * Paths into the source tree are only built here, and writing happens in the caller's TempDir. Two
 * helpers work on rings: one rewrites two trust bytes in memory, the other walks a ring's packets
 * and describes the first fault it meets.
 */
#include "pgp2_home.hpp"

#include <filesystem>

#include "pgp2/ring_file.hpp"

namespace pgp_test {

namespace fs = std::filesystem;

std::string pgp2_fixture(const std::string& name) {
    return std::string(PGP_SOURCE_DIR) + "/pgp/tests/pgp2-home/" + name;
}

std::string pgp2_home_copy(const TempDir& dir) {
    std::string home = dir / "home";
    copy_home(pgp2_fixture("home"), home);
    // The permissions are replaced, not added to, so a copy of a read-only source file can be
    // written. Only the top level of the home is visited.
    for (const auto& entry : fs::directory_iterator(home))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write);
    return home;
}

std::string pgp2_file_copy(const TempDir& dir, const std::string& name) {
    // Only the last part of the name is kept: "keys/piet.asc" lands in dir/piet.asc.
    std::string target = dir / fs::path(name).filename().string();
    fs::copy_file(pgp2_fixture(name), target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    return target;
}

std::string pgp2_after(const std::string& folder, const std::string& name) {
    return std::string(PGP_SOURCE_DIR) + "/pgp/tests/pgp2-home-after/" + folder + "/" + name;
}

// The ring must parse, with Piet's key first and his self-signature first under his first user ID,
// as it is once Maren's certification is removed.
std::string corrected_09(const std::string& ring) {
    using namespace pgp26::pgp2;
    auto parsed = parse_ring(ring);
    KeyBlock& piet = parsed->keys.front();
    set_trust(piet, piet.user_ids.front().entry, 0x00);
    set_trust(piet, piet.user_ids.front().signatures.front(), 0x40);
    return ring_bytes(*parsed);
}

std::string pgp2_ring_problem(const std::string& path) {
    using namespace pgp26::pgp2;
    auto packets = read_ring_packets(read_text(path));
    if (!packets) return "the file is not made of packets";
    // Each key, user ID and signature packet is followed by a trust packet.
    for (std::size_t i = 0; i < packets->size(); ++i) {
        int tag = (*packets)[i].tag;
        if (tag != tag_public_key && tag != tag_user_id && tag != tag_signature) continue;
        int key_version = read_key_facts((*packets)[i]).version;
        int signature_version = read_signature_facts((*packets)[i]).version;
        if (tag == tag_public_key && key_version != 3 && key_version != 2)
            return "packet " + std::to_string(i) + " is not a version 2 or 3 key";
        if (tag == tag_signature && signature_version != 3 && signature_version != 2)
            return "packet " + std::to_string(i) + " is not a version 2 or 3 signature";
        // A compromise certificate stands after the key's trust packet, with none of its own.
        if (tag == tag_signature && read_signature_facts((*packets)[i]).sig_class == 0x20)
            continue;
        // The size is tested first, so a ring that ends without its trust packet is reported
        // instead of read past its end.
        if (i + 1 >= packets->size() || (*packets)[i + 1].tag != tag_trust ||
            (*packets)[i + 1].body().size() != 1)
            return "no one-byte trust packet after packet " + std::to_string(i);
    }
    return "";
}

}  // namespace pgp_test
