/*
 * Turns the flat packet sequence of a key ring into key blocks. A block has no end mark, so the
 * scanner gathers packets into one current key and hands it over when the next primary key packet,
 * or the end, shows that it is complete. What a signature belongs to follows from the packet kind
 * last seen before it, and a trust packet counts only directly after a signature that was kept.
 * Hashing key packets can be put off and done later from the places recorded here.
 */
#include "ring/ring_scan.hpp"

#include <nettle/ripemd160.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace pgp26 {

namespace {

enum Tag { signature = 2, public_key = 6, trust = 12, user_id = 13, public_subkey = 14,
           attribute = 17 };

// The cast keeps bytes from 0x80 up positive where char is signed; 0x99 would otherwise become a
// huge unsigned value.
unsigned byte_of(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

// No bounds check here or in be64(): the caller makes sure that 4 (or 8) bytes follow from i.
std::uint32_t be32(std::string_view s, std::size_t i) {
    return (std::uint32_t{byte_of(s, i)} << 24) | (byte_of(s, i + 1) << 16) |
           (byte_of(s, i + 2) << 8) | byte_of(s, i + 3);
}

std::uint64_t be64(std::string_view s, std::size_t i) {
    return (std::uint64_t{be32(s, i)} << 32) | be32(s, i + 4);
}

// A version 4 key's fingerprint: SHA-1 over 0x99, the body's length and
// the body.
Fingerprint fingerprint_of(std::string_view body) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    // The length goes in as two bytes, high byte first: a body of 269 bytes gives 0x99, 0x01,
    // 0x0D.
    const std::uint8_t head[3] = {0x99, static_cast<std::uint8_t>(body.size() >> 8),
                                  static_cast<std::uint8_t>(body.size())};
    sha1_update(&ctx, sizeof head, head);
    sha1_update(&ctx, body.size(), reinterpret_cast<const std::uint8_t*>(body.data()));
    Fingerprint digest{};
    sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest.data());
    return digest;
}

// A version 4 key ID is the last 8 of the fingerprint's 20 bytes.
std::uint64_t id_of(const Fingerprint& fingerprint) {
    std::uint64_t id = 0;
    for (std::size_t i = 12; i < 20; ++i)
        id = (id << 8) | fingerprint[i];
    return id;
}

// Fields are filled as parsing goes on, so some may be set although ok stayed false.
struct SignatureFacts {
    bool ok = false;
    int version = 0;
    std::uint8_t sig_class = 0;
    int pubkey_algo = 0;
    int digest_algo = 0;
    std::uint32_t created = 0;
    std::uint64_t issuer = 0;      // subpacket 16
    std::uint64_t issuer_fpr = 0;  // the key ID of subpacket 33
    std::vector<Fingerprint> revokers;
};

// Walks one subpacket area; false when it is malformed.
bool read_subpackets(std::string_view area, SignatureFacts& f, bool hashed) {
    std::size_t i = 0;
    while (i < area.size()) {
        std::size_t length = byte_of(area, i);
        if (length < 192) {
            i += 1;
        } else if (length < 255) {
            if (i + 1 >= area.size()) return false;
            // Two-byte form: first byte 193 and second byte 10 give (1 << 8) + 10 + 192 = 458.
            length = ((length - 192) << 8) + byte_of(area, i + 1) + 192;
            i += 2;
        } else {
            if (i + 4 >= area.size()) return false;
            length = be32(area, i + 1);
            i += 5;
        }
        // The length counts the type byte, so 0 is malformed, and the data is one byte shorter
        // than the length.
        if (length == 0 || i + length > area.size()) return false;
        // Bit 7 is the "critical" flag and not part of the type.
        const int type = byte_of(area, i) & 0x7f;
        std::string_view data = area.substr(i + 1, length - 1);
        // The creation time and the revokers are taken from the hashed area alone, since only that
        // area is covered by the signature.
        if (type == 2 && hashed && data.size() == 4) f.created = be32(data, 0);
        // The first issuer that is not 0 stays. As the hashed area is walked first, its issuer
        // wins over one in the unhashed area.
        if (type == 16 && data.size() == 8 && f.issuer == 0) f.issuer = be64(data, 0);
        // The data is a version byte and 20 fingerprint bytes, so the key ID, the last 8 of them,
        // begins at 13.
        if (type == 33 && data.size() == 21 && byte_of(data, 0) == 4)
            f.issuer_fpr = be64(data, 13);
        if (type == 12 && hashed && data.size() == 22) {
            Fingerprint revoker{};
            for (std::size_t k = 0; k < 20; ++k)
                revoker[k] = static_cast<std::uint8_t>(byte_of(data, k + 2));
            f.revokers.push_back(revoker);
        }
        i += length;
    }
    return true;
}

SignatureFacts read_signature(std::string_view b) {
    SignatureFacts f;
    if (b.empty()) return f;
    f.version = static_cast<int>(byte_of(b, 0));
    if (f.version == 3) {
        // Version 3 has a fixed layout: 19 bytes up to and including the two check bytes of the
        // hash, with no subpackets.
        if (b.size() < 19 || byte_of(b, 1) != 5) return f;
        f.sig_class = static_cast<std::uint8_t>(byte_of(b, 2));
        f.created = be32(b, 3);
        f.issuer = be64(b, 7);
        f.pubkey_algo = static_cast<int>(byte_of(b, 15));
        f.digest_algo = static_cast<int>(byte_of(b, 16));
        f.ok = true;
        return f;
    }
    if (f.version != 4 || b.size() < 6) return f;
    f.sig_class = static_cast<std::uint8_t>(byte_of(b, 1));
    f.pubkey_algo = static_cast<int>(byte_of(b, 2));
    f.digest_algo = static_cast<int>(byte_of(b, 3));
    const std::size_t hashed = (std::size_t{byte_of(b, 4)} << 8) | byte_of(b, 5);
    // The 2 is for the unhashed area's length field. With 10 hashed bytes that field is at 16 and
    // 17, and the unhashed area begins at 18.
    if (6 + hashed + 2 > b.size()) return f;
    const std::size_t unhashed =
        (std::size_t{byte_of(b, 6 + hashed)} << 8) | byte_of(b, 7 + hashed);
    if (8 + hashed + unhashed > b.size()) return f;
    if (!read_subpackets(b.substr(6, hashed), f, true) ||
        !read_subpackets(b.substr(8 + hashed, unhashed), f, false))
        return f;
    if (f.issuer == 0) f.issuer = f.issuer_fpr;  // gpg takes the key ID from the fingerprint then
    f.ok = true;
    return f;
}

// gpg's note of a check: a trust packet right after the signature whose
// first byte is 0 and whose second has bit 0 set (and bit 7 clear).
bool notes_a_check(std::string_view body) {
    return body.size() >= 2 && byte_of(body, 0) == 0 && (byte_of(body, 1) & 0x80) == 0 &&
           (byte_of(body, 1) & 1) != 0;
}

}  // namespace

std::string hex_fingerprint(const Fingerprint& fingerprint) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex(40, '0');
    for (std::size_t i = 0; i < 20; ++i) {
        hex[2 * i] = digits[fingerprint[i] >> 4];
        hex[2 * i + 1] = digits[fingerprint[i] & 15];
    }
    return hex;
}

NameHash name_hash(std::string_view user_id) {
    ripemd160_ctx ctx;
    ripemd160_init(&ctx);
    ripemd160_update(&ctx, user_id.size(), reinterpret_cast<const std::uint8_t*>(user_id.data()));
    NameHash digest{};
    ripemd160_digest(&ctx, RIPEMD160_DIGEST_SIZE, digest.data());
    return digest;
}

std::string listed_user_id(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        const char* escape = nullptr;
        switch (c) {
            case '\n': escape = "\\n"; break;
            case '\r': escape = "\\r"; break;
            case '\f': escape = "\\f"; break;
            case '\v': escape = "\\v"; break;
            case '\b': escape = "\\b"; break;
            case '\0': escape = "\\0"; break;
            default: break;
        }
        if (escape != nullptr)
            out += escape;
        else
            out.push_back(c);
    }
    return out;
}

bool RingScan::plain() const {
    // True for a ring without keys as well.
    return std::all_of(keys.begin(), keys.end(), [](const ScannedKey& k) { return k.plain; });
}

bool identify(RingBytes& ring, ScannedKey& key) {
    if (key.identified) return true;
    std::string body;
    if (!ring.read(key.primary.offset, key.primary.size, body)) return false;
    key.fingerprint = fingerprint_of(body);
    key.key_id = id_of(key.fingerprint);
    // An earlier call may have failed halfway; without this, its IDs would stay in front.
    // subkey_ids keeps the order of subkeys, and identified is set only once every packet has been
    // read.
    key.subkey_ids.clear();
    for (const KeyPacketPlace& sub : key.subkeys) {
        if (!ring.read(sub.offset, sub.size, body)) return false;
        key.subkey_ids.push_back(id_of(fingerprint_of(body)));
    }
    key.identified = true;
    return true;
}

RingScanner::RingScanner(const std::string& path, bool signatures, bool identify_keys,
                         bool name_hashes)
    : reader_(path), signatures_(signatures), identify_(identify_keys), name_hashes_(name_hashes),
      now_(static_cast<std::uint32_t>(std::time(nullptr))) {}

bool RingScanner::finish_current(ScannedKey& out) {
    if (!have_) return false;
    // end_ must still be the end of this block's last packet here, which is why next() sets it for
    // a new primary key only after this call.
    current_.length = end_ - current_.offset;
    current_.identified = identify_ && current_.version_4;
    out = std::move(current_);
    current_ = ScannedKey{};
    have_ = false;
    return true;
}

void RingScanner::start_key(const RingPacket& p) {
    current_ = ScannedKey{};
    current_.offset = p.offset;
    // Six bytes hold the version, the creation time and the algorithm. A key that fails this still
    // gets a block with its place in the file, but no fingerprint.
    if (p.body.size() < 6 || byte_of(p.body, 0) != 4) {
        current_.plain = false;  // gpg 2.2 lists version 4 keys only
    } else {
        current_.created = be32(p.body, 1);
        current_.version_4 = true;
        // The body lies behind the header: a packet at 1000 with length 272 and a body of 269
        // bytes has a 3-byte header, so the body is at 1003.
        current_.primary = {p.offset + (p.length - p.body.size()),
                            static_cast<std::uint32_t>(p.body.size())};
        if (identify_) {
            current_.fingerprint = fingerprint_of(p.body);
            current_.key_id = id_of(current_.fingerprint);
        }
    }
    have_ = true;
    under_ = Under::key;
}

void RingScanner::add_signature(const RingPacket& p) {
    ScannedKey& key = current_;
    // Signatures skipped here are not parsed, so without signatures_ they cannot clear plain.
    if (!signatures_ && under_ != Under::key) return;  // only the key's own (designated revokers)
    const SignatureFacts f = read_signature(p.body);
    if (!f.ok) key.plain = false;
    if (under_ == Under::key)
        key.revokers.insert(key.revokers.end(), f.revokers.begin(), f.revokers.end());
    if (under_ != Under::user_id || !signatures_) return;
    const bool certification = f.sig_class >= 0x10 && f.sig_class <= 0x13;
    // 0x30 revokes a certification. It is kept in the list like one, but is never checkable.
    if (!certification && f.sig_class != 0x30) key.plain = false;
    ScannedSignature sig;
    sig.offset = p.offset;
    sig.length = p.length;
    sig.issuer = f.issuer;
    sig.created = f.created;
    sig.sig_class = f.sig_class;
    // gpg checks a certification of these kinds (version 4, an algorithm
    // and a hash it knows, made after the key, a key not from the future)
    // by looking its signer up first: a signer not on the ring means "?".
    const int a = f.pubkey_algo, d = f.digest_algo;
    sig.checkable = certification && f.version == 4 && f.issuer != 0 &&
                    (a == 1 || a == 17 || a == 19 || a == 22) && (d == 2 || (d >= 8 && d <= 11)) &&
                    f.created >= key.created && key.created <= now_;
    key.user_ids.back().signatures.push_back(sig);
    // Taken after push_back, which may move the elements. It holds only until the next packet,
    // which either uses it or drops it.
    last_signature_ = &key.user_ids.back().signatures.back();
}

bool RingScanner::next(ScannedKey& out) {
    if (!reader_.opened()) return false;
    RingPacket p;
    while (!stopped_ && reader_.next(p)) {
        const int tag = p.tag;
        if (tag != public_key) end_ = p.offset + p.length;
        // Cleared for every packet, so a trust packet finds a signature here only when that came
        // directly before it.
        ScannedSignature* noted = last_signature_;
        last_signature_ = nullptr;
        if (tag == public_key) {
            ScannedKey done;
            const bool had = finish_current(done);
            end_ = p.offset + p.length;
            start_key(p);
            previous_ = tag;
            if (had) {
                out = std::move(done);
                return true;
            }
            continue;
        }
        if (!have_) {
            // A trust packet before the first key is passed over; any other packet there ends the
            // scan and makes ok() false.
            if (tag != trust) stopped_ = true;  // a ring starts with a key
            previous_ = tag;
            continue;
        }
        ScannedKey& key = current_;
        if (tag == public_subkey) {
            if (p.body.size() >= 6 && byte_of(p.body, 0) == 4) {
                key.subkeys.push_back({p.offset + (p.length - p.body.size()),
                                       static_cast<std::uint32_t>(p.body.size())});
                if (identify_) key.subkey_ids.push_back(id_of(fingerprint_of(p.body)));
            } else {
                key.plain = false;
            }
            under_ = Under::subkey;
        } else if (tag == user_id) {
            key.user_ids.push_back({listed_user_id(p.body), {}, {}});
            // Hashed from the raw body, not from the text with escapes, which would give another
            // hash.
            if (name_hashes_) key.user_ids.back().name_hash = name_hash(p.body);
            under_ = Under::user_id;
        } else if (tag == signature) {
            add_signature(p);
        } else if (tag == trust) {
            if (previous_ == signature && noted != nullptr) {
                noted->cached = notes_a_check(p.body);
                // The signature's range then takes in its trust packet, so copying the range
                // copies both.
                noted->length += p.length;
            }
        } else {
            key.plain = false;  // photo IDs and other packets
            // Signatures that follow are then not added to the user ID before this packet.
            under_ = Under::other;
        }
        previous_ = tag;
    }
    // Hands over the last block, which no further key packet closes. After a read error this is
    // the block as far as it was read, so the caller must look at ok() once next() has returned
    // false.
    return finish_current(out);
}

bool RingScanner::ok() const {
    return reader_.opened() && !reader_.failed() && !stopped_;
}

RingScan scan_ring(const std::string& path, bool signatures, bool identify_keys) {
    RingScan scan;
    RingScanner scanner(path, signatures, identify_keys);
    ScannedKey key;
    while (scanner.next(key))
        scan.keys.push_back(std::move(key));
    // Asked only after the loop, when the whole ring has been tried. Keys found before a failure
    // stay in the result.
    scan.ok = scanner.ok();
    return scan;
}

}  // namespace pgp26
