// Writes the key material of a bench ring: a legacy (flat) public key ring
// of N keys that certify each other, the owner-trust values to import, and
// the fingerprints in key order. bench/make-ring.sh calls it between the gpg
// steps that make the owner's own key and that build the trust database.
//
//   make_ring_keys N OUTDIR OWNER_PUBLIC OWNER_SECRET [SIGS_PER_KEY] [SEED]
//
// OWNER_PUBLIC and OWNER_SECRET are gpg's exports of key 1 (the owner, whose
// secret key the home holds); every other key is made here. The ring's shape
// (fixed by SEED, the key material new each time):
//  - key i: user ID "User NNNN <userNNNN@example.org>", Ed25519 [SC] with a
//    Curve25519 [E] subkey, created on a day of 2015 to 2024;
//  - every 10th key has a second user ID; every 97th expired (created 2016,
//    valid one year); every 89th revoked; every 83rd disabled;
//  - every key certified by SIGS_PER_KEY (default 5) random other keys, on
//    each of its user IDs (expired keys neither certify nor are certified);
//    the owner certifies 2 % of the keys (at least 5); every 17th key also
//    carries a certification by a key that is not on the ring, on each of
//    its user IDs (about 65 such certifications in 1,000 keys, as in the
//    shared rings: gpg searches the whole ring for such a signer at every
//    check, so their number weighs on every check listing);
//  - owner trust: the owner ultimate; of the others 10 % full, 20 % marginal,
//    10 % never, 10 % "don't know", the rest unset.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "openpgp_packets.hpp"

using namespace benchring;

namespace {

constexpr std::uint32_t certification_time = 1735732800;  // 2025-01-01 12:00 UTC
constexpr std::uint32_t expired_created = 1451606400;     // 2016-01-01
constexpr std::uint32_t one_year = 366 * 86400;

struct RingKey {
    SigningKey key;
    std::vector<std::string> user_ids;
    Bytes subkey_body;
    bool expired = false;
    bool revoked = false;
    bool disabled = false;
    int owner_trust = 0;  // gpg's values: 2 undefined, 3 never, 4 marginal, 5 full, 6 ultimate
};

bool read_file(const std::string& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    out.resize(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(in);
}

class Entropy {
  public:
    Entropy() : in_("/dev/urandom", std::ios::binary) {}
    bool ok() const { return static_cast<bool>(in_); }
    Seed next() {
        Seed s{};
        in_.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size()));
        return s;
    }

  private:
    std::ifstream in_;
};

std::string number(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", i);
    return text;
}

std::uint32_t random_day(std::mt19937& rng) {
    // A day between 2015-01-01 and 2024-12-28, at noon.
    std::uniform_int_distribution<std::uint32_t> day(0, 3649);
    return 1420113600u + day(rng) * 86400u;
}

int owner_trust_of(int i) {
    switch (i % 10) {
        case 1: return 5;
        case 2:
        case 3: return 4;
        case 4: return 3;
        case 5: return 2;
        default: return 0;
    }
}

int usage() {
    std::fprintf(stderr,
                 "usage: make_ring_keys N OUTDIR OWNER_PUBLIC OWNER_SECRET [SIGS_PER_KEY] [SEED]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return usage();
    const int n = std::atoi(argv[1]);
    const std::string out_dir = argv[2];
    const int sigs_per_key = argc > 5 ? std::atoi(argv[5]) : 5;
    const unsigned seed = argc > 6 ? static_cast<unsigned>(std::atoi(argv[6])) : 42u;
    if (n < 2 || sigs_per_key < 0) return usage();

    Bytes owner_public, owner_secret;
    if (!read_file(argv[3], owner_public) || !read_file(argv[4], owner_secret)) {
        std::fprintf(stderr, "make_ring_keys: cannot read the owner's exported key\n");
        return 1;
    }
    Seed owner_seed{};
    std::uint32_t owner_created = 0;
    if (!read_unprotected_secret(owner_secret, owner_seed, owner_created)) {
        std::fprintf(stderr, "make_ring_keys: no unprotected Ed25519 secret key in %s\n", argv[4]);
        return 1;
    }
    const std::vector<Bytes> owner_packets = split_packets(owner_public);
    Entropy entropy;
    if (!entropy.ok()) return 1;

    // The keys.
    std::mt19937 rng(seed);
    std::vector<RingKey> keys(static_cast<std::size_t>(n) + 1);  // 1-based
    for (int i = 1; i <= n; ++i) {
        RingKey& k = keys[static_cast<std::size_t>(i)];
        const std::string id = number(i);
        k.expired = i % 97 == 0;
        const std::uint32_t created =
            i == 1 ? owner_created : k.expired ? expired_created : random_day(rng);
        k.key = make_signing_key(i == 1 ? owner_seed : entropy.next(), created);
        k.user_ids.push_back("User " + id + " <user" + id + "@example.org>");
        if (i % 10 == 0) k.user_ids.push_back("User " + id + " (work) <user" + id + "@work.example.net>");
        k.revoked = i % 89 == 0;
        k.disabled = i % 83 == 0;
        k.owner_trust = i == 1 ? 6 : owner_trust_of(i);
        if (i != 1) {
            k.subkey_body = ecdh_subkey_body(curve25519_public(entropy.next()), created);
        }
    }
    if (owner_packets.empty() || packet_tag(owner_packets[0]) != 6 ||
        !std::equal(keys[1].key.body.begin(), keys[1].key.body.end(),
                    owner_packets[0].end() - static_cast<std::ptrdiff_t>(keys[1].key.body.size()))) {
        std::fprintf(stderr, "make_ring_keys: the owner's public key does not match its secret\n");
        return 1;
    }
    std::vector<SigningKey> strangers;  // certify, but are not on the ring
    for (int i = 0; i < std::max(5, n / 100); ++i)
        strangers.push_back(make_signing_key(entropy.next(), random_day(rng)));

    // Who certifies whom.
    std::vector<std::vector<const SigningKey*>> signers(keys.size());
    const int owner_targets = std::max(5, n / 50);
    std::uniform_int_distribution<int> any_key(1, n);
    std::uniform_int_distribution<std::size_t> any_stranger(0, strangers.size() - 1);
    for (int i = 1; i <= n; ++i) {
        if (keys[static_cast<std::size_t>(i)].expired) continue;
        std::set<int> seen{i};
        auto& list = signers[static_cast<std::size_t>(i)];
        for (int s = 0; s < sigs_per_key; ++s) {
            const int signer = any_key(rng);
            if (!seen.insert(signer).second || keys[static_cast<std::size_t>(signer)].expired)
                continue;
            list.push_back(&keys[static_cast<std::size_t>(signer)].key);
        }
        if (i > 1 && i <= owner_targets + 1 && seen.insert(1).second) list.push_back(&keys[1].key);
        if (i % 17 == 0) list.push_back(&strangers[any_stranger(rng)]);
    }

    // The ring file, written whole and then renamed into place.
    const std::string ring_path = out_dir + "/pubring.pgp";
    const std::string temp_path = ring_path + ".new";
    std::ofstream ring(temp_path, std::ios::binary | std::ios::trunc);
    auto put = [&ring](const Bytes& b) {
        ring.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    // gpg's ring trust packets: after a key or user ID an empty one, after a
    // signature its cache of the check ("checked, valid"; "not checked" for
    // a signer that is not on the ring), as gpg writes them into a legacy
    // ring after checking. Without them every gpg listing and the trust
    // database's first build would check all signatures again.
    const Bytes key_trust{0xB0, 0x0C, 0, 0, 'g', 'p', 'g', 1, 0, 0, 0, 0, 0, 0};
    const Bytes uid_trust{0xB0, 0x0C, 0, 0, 'g', 'p', 'g', 2, 0, 0, 0, 0, 0, 0};
    const Bytes sig_checked{0xB0, 0x06, 0, 3, 'g', 'p', 'g', 0};
    const Bytes sig_unchecked{0xB0, 0x06, 0, 0, 'g', 'p', 'g', 0};
    auto put_signature = [&](const Bytes& sig, bool on_ring) {
        put(sig);
        put(on_ring ? sig_checked : sig_unchecked);
    };
    auto on_ring = [&strangers](const SigningKey* s) {
        return s < strangers.data() || s >= strangers.data() + strangers.size();
    };
    std::size_t certifications = 0;
    for (int i = 1; i <= n; ++i) {
        const RingKey& k = keys[static_cast<std::size_t>(i)];
        const auto& by = signers[static_cast<std::size_t>(i)];
        if (i == 1) {
            // The owner's key as gpg made it, with the certifications after
            // each user ID's self-signature.
            for (std::size_t p = 0; p < owner_packets.size(); ++p) {
                const int tag = packet_tag(owner_packets[p]);
                if (tag == 12) continue;
                put(owner_packets[p]);
                if (tag == 6 || tag == 14) put(key_trust);
                if (tag == 13) put(uid_trust);
                if (tag == 2) put(sig_checked);
                const bool uid_done = packet_tag(owner_packets[p]) == 2 && p >= 1 &&
                                      packet_tag(owner_packets[p - 1]) == 13;
                if (uid_done) {
                    const Bytes& uid_packet = owner_packets[p - 1];
                    const std::string uid(uid_packet.end() - static_cast<std::ptrdiff_t>(
                                                                 k.user_ids[0].size()),
                                          uid_packet.end());
                    for (const SigningKey* s : by) {
                        put_signature(certification(*s, k.key, uid, certification_time),
                                      on_ring(s));
                        ++certifications;
                    }
                }
            }
            continue;
        }
        put(packet(6, k.key.body));
        put(key_trust);
        if (k.revoked) put_signature(key_revocation(k.key, certification_time), true);
        for (std::size_t u = 0; u < k.user_ids.size(); ++u) {
            const std::string& uid = k.user_ids[u];
            put(user_id_packet(uid));
            put(uid_trust);
            SelfSignatureOptions options;
            options.created = k.key.created;
            options.expires_after = k.expired ? one_year : 0;
            options.primary = k.user_ids.size() > 1 && u == 0;
            put_signature(self_signature(k.key, uid, options), true);
            for (const SigningKey* s : by) {
                put_signature(certification(*s, k.key, uid, certification_time), on_ring(s));
                ++certifications;
            }
        }
        put(packet(14, k.subkey_body));
        put(key_trust);
        put_signature(subkey_binding(k.key, k.subkey_body, k.key.created), true);
    }
    ring.close();
    if (!ring || std::rename(temp_path.c_str(), ring_path.c_str()) != 0) {
        std::fprintf(stderr, "make_ring_keys: cannot write %s\n", ring_path.c_str());
        return 1;
    }

    std::ofstream trust(out_dir + "/ownertrust.txt", std::ios::trunc);
    std::ofstream fingerprints(out_dir + "/fingerprints.txt", std::ios::trunc);
    for (int i = 1; i <= n; ++i) {
        const RingKey& k = keys[static_cast<std::size_t>(i)];
        const std::string fpr = hex(k.key.fingerprint.data(), k.key.fingerprint.size());
        fingerprints << fpr << '\n';
        // gpg keeps "disabled" as bit 128 of the owner-trust value.
        const int value = k.owner_trust + (k.disabled ? 128 : 0);
        if (value != 0) trust << fpr << ':' << value << ":\n";
    }
    if (!trust || !fingerprints) return 1;
    std::printf("keys: %d  certifications: %zu  (by keys not on the ring: %zu signers)\n", n,
                certifications, strangers.size());
    return 0;
}
