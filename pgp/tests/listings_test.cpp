// The listings of the real pgp on a real ring, line by line.
#include <gtest/gtest.h>

#include <algorithm>

#include "messages/packets.hpp"
#include "ring_fixture.hpp"

namespace pgp_test {
namespace {

// Runs each listing against a private copy of one shared ring. The ring is built once for the
// suite, and expected lines name its keys by placeholders such as {A}, because the real key IDs
// are known only after generation.
class Listings : public ::testing::Test {
  protected:
    // Called for its effect alone: the ring is built before the first test instead of inside it.
    static void SetUpTestSuite() { ring_fixture(); }
    void SetUp() override { home = fixture_copy(dir); }
    // Runs before the members are destroyed, so the agent is stopped while its home directory
    // still exists.
    void TearDown() override { kill_agent(home); }

    // Replaces the placeholders in each line with the IDs of the generated keys; lines without one
    // can be passed as well, so whole listings can go through here.
    std::vector<std::string> expected(const std::vector<std::string>& lines) const {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            out.push_back(expand(l, ring_fixture().ids));
        return out;
    }

    TempDir dir;
    std::string home;
};

TEST_F(Listings, ViewWholeRing) {
    PgpRun r = run_pgp(home, {"-kv", "*", "pubring.pgp"});
    EXPECT_EQ(r.exit_code, 0);
    // The whole output is compared, so an extra or missing line fails too. The total counts keys
    // and not user IDs: Anna's key has two user IDs, yet seven is the right number. For a revoked
    // key the notice takes the place of the user ID, which moves to the next line.
    EXPECT_EQ(r.lines(), expected({
                             "",
                             "Key ring: 'pubring.pgp'",
                             "Type Bits/KeyID    Date       User ID",
                             "pub   255/{A} 2020/01/02 Anna Owner <anna@own.example>",
                             "                              Anna at work <anna@work.example>",
                             "pub   255/{B} 2020/01/02 Bruno Marek <bruno@example.net>",
                             "pub   255/{C} 2020/01/02 Chidi Okafor <chidi@example.com>",
                             "pub   255/{D} 2020/01/02 *** KEY REVOKED ***",
                             "                              Dora Wexler <dora@example.net>",
                             "pub-  255/{E} 2020/01/02 Emil \"Mick\" Novak <emil@example.org>",
                             "pub   255/{F} 2020/01/02 Fay Doe <fay@example.org>",
                             "pub   255/{G} 2020/01/02 Gus Plain <gus@example.org>",
                             "7 matching keys found.",
                         }));
    // The banner goes to stderr, never into the listing.
    EXPECT_NE(r.err.find("Current time: "), std::string::npos);
}

TEST_F(Listings, SearchStringsAndExitCodes) {
    // For a search string the exit code depends on the number of matches: one gives 0, two give 1
    // and none gives 67. The view of the whole ring with "*" gives 0 in spite of its seven
    // matches.
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::vector<std::string> body;  // lines after the header
    };
    // The cases also cover a match by key ID with 0x, and a search in capitals that finds "Mick",
    // quotes included. That last case names no ring and so reads the default one.
    const Case cases[] = {
        // Only the second user ID matches: it goes on the key line.
        {{"-kv", "work.example", "pubring.pgp"},
         0,
         {"pub   255/{A} 2020/01/02 Anna at work <anna@work.example>", "1 matching key found."}},
        {{"-kv", "example.net", "pubring.pgp"},
         1,
         {"pub   255/{B} 2020/01/02 Bruno Marek <bruno@example.net>",
          "pub   255/{D} 2020/01/02 *** KEY REVOKED ***",
          "                              Dora Wexler <dora@example.net>",
          "2 matching keys found."}},
        {{"-kv", "nobody", "pubring.pgp"}, 67, {"0 matching keys found."}},
        {{"-kv", "0x{G}", "pubring.pgp"},
         0,
         {"pub   255/{G} 2020/01/02 Gus Plain <gus@example.org>", "1 matching key found."}},
        {{"-kv", "\"MICK\""},
         0,
         {"pub-  255/{E} 2020/01/02 Emil \"Mick\" Novak <emil@example.org>",
          "1 matching key found."}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args;
        // The arguments are expanded as well, since 0x{G} is not a usable key ID before that.
        for (const std::string& a : c.args)
            args.push_back(expand(a, ring_fixture().ids));
        SCOPED_TRACE(args[1]);
        PgpRun r = run_pgp(home, args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        std::vector<std::string> lines = r.lines();
        // The blank line, the ring line and the header come first; without these three the begin()
        // + 3 below would go past the end.
        ASSERT_GE(lines.size(), 3u);
        // Finding the text at position 0 makes this a prefix test. The path after it is left open,
        // because the case without a ring argument need not print it as "pubring.pgp".
        EXPECT_EQ(lines[1].rfind("Key ring: '", 0), 0u);
        EXPECT_NE(lines[1].find(", looking for user ID \"" + args[1] + "\"."), std::string::npos);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), expected(c.body));
    }
}

TEST_F(Listings, OneArgumentEndingInPgpIsTheRing) {
    // A lone argument could be a search string or a ring. Here it must be the ring, so all seven
    // keys are listed and the ring line has no "looking for" part.
    PgpRun r = run_pgp(home, {"-kv", "pubring.pgp"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.lines().at(1), "Key ring: 'pubring.pgp'");
    EXPECT_EQ(r.lines().back(), "7 matching keys found.");
    // -kv completes "pubring" to "pubring.pgp"; -kc does not.
    EXPECT_EQ(run_pgp(home, {"-kv", "*", "pubring"}).exit_code, 0);
    PgpRun kc = run_pgp(home, {"-kc", "*", "pubring"});
    EXPECT_EQ(kc.exit_code, 17);
    EXPECT_NE(kc.out.find("Can't open key ring file 'pubring'"), std::string::npos);
    // A ring that is really absent fails for -kv too, with its own exit code 15 against the 17 of
    // -kc.
    PgpRun missing = run_pgp(home, {"-kv", "*", "nosuch.pgp"});
    EXPECT_EQ(missing.exit_code, 15);
    EXPECT_NE(missing.out.find("\aKeyring view error."), std::string::npos);
}

TEST_F(Listings, SignaturesAndFingerprints) {
    // Each user ID in the ring contains an "e", so this search matches all keys while still being
    // a search.
    PgpRun r = run_pgp(home, {"-kvvc", "e", "pubring.pgp"});
    const auto& fprs = ring_fixture().fprs;
    // Builds the expected fingerprint text from 40 hex digits: groups of four, one blank between
    // them and two before the sixth group, where i is 20. The digits 0123456789AB would begin as
    // "0123 4567 89AB".
    auto grouped = [&](const std::string& f) {
        std::string out;
        for (std::size_t i = 0; i < 40; i += 4) {
            if (i > 0) out += i == 20 ? "  " : " ";
            out += f.substr(i, 4);
        }
        return out;
    };
    std::vector<std::string> lines = r.lines();
    // Only the first three keys are compared line by line. Signatures stand under the user ID they
    // belong to, so Anna's self-signature appears twice. The date column stays blank because -kvvc
    // does not check signatures. {Z} is a signer whose key is not in the ring.
    std::vector<std::string> want = expected({
        "pub   255/{A} 2020/01/02 Anna Owner <anna@own.example>",
        "          Key fingerprint =  " + grouped(fprs.at("A")),
        "sig       {A}             Anna Owner <anna@own.example>",
        "                              Anna at work <anna@work.example>",
        "sig       {A}             Anna Owner <anna@own.example>",
        "pub   255/{B} 2020/01/02 Bruno Marek <bruno@example.net>",
        "          Key fingerprint =  " + grouped(fprs.at("B")),
        "sig       {B}             Bruno Marek <bruno@example.net>",
        "sig       {A}             Anna Owner <anna@own.example>",
        "pub   255/{C} 2020/01/02 Chidi Okafor <chidi@example.com>",
        "          Key fingerprint =  " + grouped(fprs.at("C")),
        "sig       {C}             Chidi Okafor <chidi@example.com>",
        "sig       {B}             Bruno Marek <bruno@example.net>",
        "sig       {Z}             (Unknown signator, can't be checked)",
    });
    // Guards the range below, which skips the three opening lines and takes as many as are wanted.
    // Further lines are allowed, as the other keys follow.
    ASSERT_GE(lines.size(), 3 + want.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 3 + long(want.size())),
              want);
    // A revoked key: the fingerprint follows the user ID under the key line.
    auto revoked =
        std::find(lines.begin(), lines.end(),
                  expand("pub   255/{D} 2020/01/02 *** KEY REVOKED ***", ring_fixture().ids));
    ASSERT_NE(revoked, lines.end());
    // Indexing the iterator reads the lines after the one found: 1 is the user ID, 2 the
    // fingerprint.
    EXPECT_EQ(revoked[1], "                              Dora Wexler <dora@example.net>");
    EXPECT_EQ(revoked[2], "          Key fingerprint =  " + grouped(fprs.at("D")));
    // The fingerprint is whole from column 30 on.
    EXPECT_EQ(revoked[2].substr(29), grouped(fprs.at("D")));
}

TEST_F(Listings, CheckAndTrustTable) {
    PgpRun r = run_pgp(home, {"-kc", "*", "pubring.pgp"});
    EXPECT_EQ(r.exit_code, 0);
    // First the checked signatures, then a blank line and the trust table. A checked signature
    // shows its date, while the unknown signer's date stays blank. The revoked key's user ID
    // stands two columns further right than in -kv. In the table a "c" marks signatures whose
    // signer has ultimate, complete or marginal trust. Chidi's key has one such signature, from
    // the marginally trusted Bruno, and gets marginal validity; Bruno's has Anna's ultimate one
    // and gets complete. An untrusted signer shows as undefined in the signature rows.
    EXPECT_EQ(r.lines(),
              expected({
                  "",
                  "Key ring: 'pubring.pgp'",
                  "Type Bits/KeyID    Date       User ID",
                  "pub   255/{A} 2020/01/02 Anna Owner <anna@own.example>",
                  "sig!      {A} 2020/01/02  Anna Owner <anna@own.example>",
                  "                              Anna at work <anna@work.example>",
                  "sig!      {A} 2020/01/02  Anna Owner <anna@own.example>",
                  "pub   255/{B} 2020/01/02 Bruno Marek <bruno@example.net>",
                  "sig!      {B} 2020/01/02  Bruno Marek <bruno@example.net>",
                  "sig!      {A} 2020/01/02  Anna Owner <anna@own.example>",
                  "pub   255/{C} 2020/01/02 Chidi Okafor <chidi@example.com>",
                  "sig!      {C} 2020/01/02  Chidi Okafor <chidi@example.com>",
                  "sig!      {B} 2020/01/02  Bruno Marek <bruno@example.net>",
                  "sig?      {Z}             (Unknown signator, can't be checked)",
                  "pub   255/{D} 2020/01/02 *** KEY REVOKED ***",
                  "                                Dora Wexler <dora@example.net>",
                  "sig!      {D} 2020/01/02  Dora Wexler <dora@example.net>",
                  "pub   255/{E} 2020/01/02 Emil \"Mick\" Novak <emil@example.org>",
                  "sig!      {E} 2020/01/02  Emil \"Mick\" Novak <emil@example.org>",
                  "sig!      {A} 2020/01/02  Anna Owner <anna@own.example>",
                  "pub   255/{F} 2020/01/02 Fay Doe <fay@example.org>",
                  "sig!      {F} 2020/01/02  Fay Doe <fay@example.org>",
                  "sig!      {A} 2020/01/02  Anna Owner <anna@own.example>",
                  "pub   255/{G} 2020/01/02 Gus Plain <gus@example.org>",
                  "sig!      {G} 2020/01/02  Gus Plain <gus@example.org>",
                  "",
                  "  KeyID    Trust     Validity  User ID",
                  "* {A} ultimate  complete  Anna Owner <anna@own.example>",
                  "c          ultimate             Anna Owner <anna@own.example>",
                  "                     complete   Anna at work <anna@work.example>",
                  "c          ultimate             Anna Owner <anna@own.example>",
                  "  {B} marginal  complete  Bruno Marek <bruno@example.net>",
                  "c          marginal             Bruno Marek <bruno@example.net>",
                  "c          ultimate             Anna Owner <anna@own.example>",
                  "  {C} untrusted marginal  Chidi Okafor <chidi@example.com>",
                  "           undefined            Chidi Okafor <chidi@example.com>",
                  "c          marginal             Bruno Marek <bruno@example.net>",
                  "           undefined            (KeyID: {Z})",
                  "# {D} untrusted undefined Dora Wexler <dora@example.net>",
                  "           undefined            Dora Wexler <dora@example.net>",
                  "  {E} unknown   complete  Emil \"Mick\" Novak <emil@example.org>",
                  "           unknown              Emil \"Mick\" Novak <emil@example.org>",
                  "c          ultimate             Anna Owner <anna@own.example>",
                  "  {F} complete  complete  Fay Doe <fay@example.org>",
                  "c          complete             Fay Doe <fay@example.org>",
                  "c          ultimate             Anna Owner <anna@own.example>",
                  "  {G} undefined undefined Gus Plain <gus@example.org>",
                  "           undefined            Gus Plain <gus@example.org>",
              }));
}

TEST_F(Listings, CheckWithSearchStringHasNoTrustTable) {
    PgpRun r = run_pgp(home, {"-kc", "nobody", "pubring.pgp"});
    // No match is not an error for -kc, unlike -kv, which gives 67 for the same search. There is
    // also no line with a count.
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.lines(), (std::vector<std::string>{
                             "",
                             "Key ring: 'pubring.pgp', looking for user ID \"nobody\".",
                             "Type Bits/KeyID    Date       User ID",
                             "",
                         }));
}

TEST_F(Listings, QuietSettingDropsBannerAndRingLine) {
    PgpRun r = run_pgp(home, {"+verbose=0", "-kv", "gus", "pubring.pgp"});
    EXPECT_EQ(r.exit_code, 0);
    // Without the ring line the header moves up to directly after the blank line; the count at the
    // end stays.
    EXPECT_EQ(r.lines(), expected({"", "Type Bits/KeyID    Date       User ID",
                                   "pub   255/{G} 2020/01/02 Gus Plain <gus@example.org>",
                                   "1 matching key found."}));
    EXPECT_EQ(r.err.find("Current time"), std::string::npos);
}

// The ring with Anna's certification of Bruno damaged (the last byte of its
// signature changed) and without the trust packets in which gpg caches its
// checks, so that the next check is a real one.
std::string ring_with_a_corrupted_certification(const std::string& ring, const std::string& anna) {
    // The body and raw text of a packet are views, so the ring text has to stay alive while the
    // packets are in use.
    auto packets = pgp26::read_packets(ring);
    if (!packets) return {};
    std::string anna_id;  // the 8-byte key ID that names the issuer
    // The key ID is the last 16 of the 40 hex digits, so i runs from 24 to 38 and gives 8 bytes.
    // They are turned into raw bytes because the packet holds the ID in binary: the digits "4D"
    // become the one byte 0x4D.
    for (std::size_t i = 24; i < 40; i += 2)
        anna_id.push_back(static_cast<char>(std::stoi(anna.substr(i, 2), nullptr, 16)));
    std::string out;
    bool in_bruno = false;
    for (const pgp26::Packet& p : *packets) {
        if (p.tag == 12) continue;  // ring trust: gpg's cache of checks
        // Signatures follow the user ID they certify, so the flag stays set from Bruno's user ID
        // packet up to the next user ID.
        if (p.tag == 13) in_bruno = p.body.find("Bruno") != std::string_view::npos;
        // A public key (6) or subkey (14) packet also ends the user ID's signatures; without this,
        // later signatures could be taken for Bruno's.
        if (p.tag == 6 || p.tag == 14) in_bruno = false;
        std::string raw(p.raw);
        // Both conditions are needed: Anna also signs other keys, and Bruno's user ID also carries
        // his self-signature. The XOR with a nonzero value is sure to change the byte, and the
        // length stays the same, so the packet can still be read.
        if (p.tag == 2 && in_bruno && p.body.find(anna_id) != std::string_view::npos)
            raw.back() = static_cast<char>(raw.back() ^ 0x55);
        // Everything else is copied byte for byte and in order, which keeps signatures next to
        // their user IDs.
        out += raw;
    }
    return out;
}

TEST_F(Listings, CheckMarksACorruptedCertificationAsBadWhenGpgsCheckDoes) {
    std::string ring = home + "/pubring.pgp";
    // The old ring is read completely before write_text is entered, so reading and writing the
    // same path do not collide.
    write_text(ring,
               ring_with_a_corrupted_certification(read_text(ring), ring_fixture().fprs.at("A")));
    // gpg's own check finds it bad ("-") ...
    pgp26::GpgResult checked = gpg(
        home, {"--with-colons", "--fixed-list-mode", "--check-sigs", ring_fixture().fprs.at("B")});
    // A precondition for the rest: if gpg itself did not report a bad signature, the lines below
    // would prove nothing about pgp.
    ASSERT_NE(checked.out.find("sig:-::"), std::string::npos) << checked.out;
    // ... and so does pgp, with PGP's second line.
    PgpRun r = run_pgp(home, {"-kc", "*", "pubring.pgp"});
    EXPECT_EQ(r.exit_code, 0);
    std::vector<std::string> lines = r.lines();
    auto bruno = std::find(
        lines.begin(), lines.end(),
        expand("pub   255/{B} 2020/01/02 Bruno Marek <bruno@example.net>", ring_fixture().ids));
    ASSERT_NE(bruno, lines.end()) << r.out;
    // The key line and the three after it are read by index, so four lines must be left.
    ASSERT_GE(lines.end() - bruno, 4);
    // Bruno's self-signature is still good, which shows that the damage reached one signature
    // only.
    EXPECT_EQ(bruno[1], expand("sig!      {B} 2020/01/02  Bruno Marek <bruno@example.net>",
                               ring_fixture().ids));
    EXPECT_EQ(bruno[2], expand("sig*      {A} 2020/01/02  Anna Owner <anna@own.example>",
                               ring_fixture().ids));
    // The bell character comes after the indentation, directly before the stars.
    EXPECT_EQ(bruno[3], "                               \a**** BAD SIGNATURE! ****");
}

}  // namespace
}  // namespace pgp_test
