/*
 * Makes a GnuPG home with a small web of trust once per test program and hands out copies of it.
 * Two homes are used while building: Anna's, which becomes the fixture, and one for the other
 * people, whose public keys alone are carried over, so Anna's is the one secret key in the result.
 * The steps depend on their order: the others certify before the export, Anna certifies after the
 * import, and owner trust comes last. The agents are stopped at the end, before a copy is taken.
 */
#include "ring_fixture.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace pgp_test {

namespace {

// The '!' at the end makes gpg's clock stand still at this time instead of running on from it.
const char* frozen = "20200102T120000!";
// Later steps must come after the keys were made.
const char* later = "20200102T130000!";

// A broken fixture would make the tests fail in misleading ways, so the whole program stops with
// gpg's own message.
void must(const pgp26::GpgResult& r, const char* what) {
    if (!r.ok()) {
        std::fprintf(stderr, "fixture step failed: %s\n%s\n", what, r.err.c_str());
        std::abort();
    }
}

std::string make_key(const std::string& home, const std::string& uid) {
    must(gpg(home, {"--faked-system-time", frozen, "--quick-generate-key", uid, "ed25519",
                    "sign,cert", "never"}),
         uid.c_str());
    return fingerprint_of(home, uid);
}

// The directory lives as long as the fixture whose home path points into it.
struct Holder {
    TempDir dir;
    RingFixture fixture;
};

Holder* build() {
    auto* h = new Holder;
    std::string home = h->dir / "home";
    std::string people = h->dir / "people";
    mkdir(home.c_str(), 0700);
    mkdir(people.c_str(), 0700);
    auto& f = h->fixture;
    f.home = home;

    f.fprs["A"] = make_key(home, "Anna Owner <anna@own.example>");
    must(gpg(home, {"--faked-system-time", later, "--quick-add-uid", f.fprs["A"],
                    "Anna at work <anna@work.example>"}),
         "anna uid");
    // One hour after the second user ID was added, so that this self-signature is the newer one
    // and Anna Owner stays the primary user ID.
    must(gpg(home, {"--faked-system-time", "20200102T140000!", "--quick-set-primary-uid",
                    f.fprs["A"], "Anna Owner <anna@own.example>"}),
         "anna primary");
    const std::pair<const char*, const char*> others[] = {
        {"B", "Bruno Marek <bruno@example.net>"},   {"C", "Chidi Okafor <chidi@example.com>"},
        {"D", "Dora Wexler <dora@example.net>"},    {"E", "Emil \"Mick\" Novak <emil@example.org>"},
        {"F", "Fay Doe <fay@example.org>"},         {"G", "Gus Plain <gus@example.org>"},
        {"Z", "Zed Unknown <zed@example.invalid>"},
    };
    for (auto [tag, uid] : others)
        f.fprs[tag] = make_key(people, uid);
    // The home in `where` must hold the signer's secret key: the people's home for B and Z, Anna's
    // for A.
    auto sign = [&](const std::string& where, const char* signer, const char* target) {
        must(gpg(where, {"--faked-system-time", later, "-u", f.fprs[signer], "--quick-sign-key",
                         f.fprs[target]}),
             "certify");
    };
    sign(people, "B", "C");
    sign(people, "Z", "C");
    // Z is left out of the export, so Chidi's key arrives with a signature whose signer is not on
    // the ring.
    std::vector<std::string> exported = {"--export"};
    for (const char* tag : {"B", "C", "D", "E", "F", "G"})
        exported.push_back(f.fprs[tag]);
    pgp26::GpgResult keys = gpg(people, exported);
    must(keys, "export");
    must(gpg(home, {"--import"}, keys.out), "import");
    // gpg puts a colon before the dashes of the revocation certificate it stores with a new key,
    // so that it is not imported by accident. Taking the colon out makes it valid armor again.
    std::string rev = read_text(people + "/openpgp-revocs.d/" + f.fprs["D"] + ".rev");
    for (std::size_t p = rev.find(":-----"); p != std::string::npos; p = rev.find(":-----"))
        rev.erase(p, 1);
    must(gpg(home, {"--import"}, rev), "revoke");
    sign(home, "A", "B");
    sign(home, "A", "E");
    sign(home, "A", "F");
    must(gpg(home, {"--import-ownertrust"},
             f.fprs["B"] + ":4:\n" + f.fprs["C"] + ":3:\n" + f.fprs["E"] + ":130:\n" + f.fprs["F"] +
                 ":5:\n"),
         "trust");
    gpg(home, {"--check-trustdb"});
    for (const auto& [tag, fpr] : f.fprs)
        f.ids[tag] = fpr.substr(fpr.size() - 8);
    kill_agent(home);
    kill_agent(people);
    return h;
}

}  // namespace

const RingFixture& ring_fixture() {
    // Built at the first call and kept until the program ends, when the holder's destruction takes
    // the temporary directory with it.
    static std::unique_ptr<Holder> holder(build());
    return holder->fixture;
}

std::string fixture_copy(const TempDir& dir) {
    std::string home = dir / "home";
    copy_home(ring_fixture().home, home);
    return home;
}

}  // namespace pgp_test
