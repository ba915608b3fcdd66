// What the listings print, from gpg's colon listings of the ring.
#include <cstdio>

#include "gnupg/gnupg_ring.hpp"
#include "ring/check_listing.hpp"
#include "ring/key_listing.hpp"

namespace pgp26 {

namespace {

// The first name entered for a key ID stays, since emplace never replaces one: callers index the
// ring or file at hand first, and the default ring after it only fills gaps. A key without a user
// ID gives no name.
void index_names(const std::vector<Key>& keys, SignerNames& names) {
    for (const Key& key : keys) {
        if (!key.user_ids.empty()) names.emplace(key.key_id, key.user_ids.front().text);
    }
}

bool reported(const RingListing& listing) {
    if (!listing.ok) std::fprintf(stderr, "%s\n", listing.error.c_str());
    return listing.ok;
}

}  // namespace

bool GnupgRing::list(const ListingWish& wish, ListedKeys& listed) {
    RingListing listing =
        list_ring(session_, ring_, wish.signatures ? Listing::signatures : Listing::keys);
    if (!reported(listing)) return false;
    if (wish.signatures) {
        index_names(listing.keys, listed.names);
        // Signer names also come from the default public ring.
        if (wish.names_from_default_ring &&
            absolute_path(ring_) != absolute_path(session_.default_ring) &&
            file_exists(session_.default_ring)) {
            RingListing default_ring = list_ring(session_, session_.default_ring, Listing::keys);
            // A default ring that cannot be listed only costs names, so it is passed over without
            // a message.
            if (default_ring.ok) index_names(default_ring.keys, listed.names);
        }
    }
    // Moved last, because index_names above still reads listing.keys.
    listed.keys = std::move(listing.keys);
    return true;
}

bool GnupgRing::check(const ListingWish& wish, CheckedKeys& checked) {
    CheckedRing ring = check_ring(session_, ring_, wish.search);
    if (!ring.ok) {
        std::fprintf(stderr, "%s\n", ring.error.c_str());
        return false;
    }
    checked = std::move(ring.keys);
    return true;
}

bool GnupgRing::list_key_file(const std::string& path, ListedKeys& listed) {
    GpgCall call;
    // show-only turns the import into a listing: the file's keys are printed and the ring stays as
    // it was. The "--" keeps a path that begins with a dash from being read as an option.
    call.args = {"--with-colons", "--fixed-list-mode", "--with-sig-list", "--import-options",
                 "show-only",     "--import",          "--",               path};
    call.status = false;
    GpgResult result = run_gpg(home_, call);
    // Only a gpg that did not start counts as a failure; its exit status is not looked at.
    if (!result.started) {
        std::fprintf(stderr, "%s\n", gpg_start_failure(home_, result).c_str());
        return false;
    }
    listed.keys = parse_colon_listing(result.out);
    index_names(listed.keys, listed.names);
    if (file_exists(session_.default_ring)) {
        RingListing ring = list_ring(session_, session_.default_ring, Listing::keys);
        if (ring.ok) index_names(ring.keys, listed.names);
    }
    return true;
}

}  // namespace pgp26
