// How gpg1's results are made to read like gpg 2.2's.
#include <gtest/gtest.h>

#include "bridge/status.hpp"
#include "bridge/gpg1.hpp"

namespace pgp_test {
namespace {

// Stands in for a finished gpg run: started is set by hand and the status text goes through the
// real parser, so the adjustment sees the structure it gets from a live process.
pgp26::GpgResult result_of(const std::string& status, int exit_code) {
    pgp26::GpgResult r;
    r.started = true;
    r.exit_code = exit_code;
    r.status = pgp26::parse_status_lines(status);
    return r;
}

// Each keyword is followed by a space, the last one too, so expected strings end in a space.
std::string keywords(const pgp26::GpgResult& r) {
    std::string out;
    for (const auto& s : r.status)
        out += s.keyword + " ";
    return out;
}

// SIG_ID, GOODSIG and VALIDSIG describe one signature and share the NEWSIG put before SIG_ID.
// ERRSIG comes with no SIG_ID of its own and starts a second one.
TEST(Gpg1Results, ANewSignatureLineBeforeEachSignature) {
    auto r = result_of(
        "[GNUPG:] PLAINTEXT 74 0 a.txt\n[GNUPG:] SIG_ID x 2026-12-21 1\n"
        "[GNUPG:] GOODSIG 3EE3096377B97B39 Maren\n[GNUPG:] VALIDSIG F 2026-12-21 1\n"
        "[GNUPG:] ERRSIG B61E459F0A6FF8E5 1 1 00 1 9\n",
        0);
    pgp26::adjust_gpg1_result(r);
    EXPECT_EQ(keywords(r), "PLAINTEXT NEWSIG SIG_ID GOODSIG VALIDSIG NEWSIG ERRSIG ");
}

// Exit code 0 and DECRYPTION_OKAY do not prove the pass phrase right: the second row has both but
// no PLAINTEXT, and counts as bad.
TEST(Gpg1Results, AWrongConventionalPassPhraseIsABadPassPhrase) {
    const std::string start = "[GNUPG:] NEED_PASSPHRASE_SYM 1 0 1\n[GNUPG:] DECRYPTION_INFO 0 1\n";
    const struct {
        std::string status;
        int exit_code;
        bool bad;
    } cases[] = {
        // Noise that gpg1 took for no data at all, even with exit 0.
        {start + "[GNUPG:] NODATA 3\n[GNUPG:] DECRYPTION_OKAY\n", 0, true},
        {start + "[GNUPG:] DECRYPTION_OKAY\n", 0, true},
        // Noise that looked like a literal packet of no real format.
        {start + "[GNUPG:] PLAINTEXT C5 4294967295 x\n[GNUPG:] DECRYPTION_OKAY\n", 0, true},
        {start + "[GNUPG:] PLAINTEXT 62 0 x\n[GNUPG:] PLAINTEXT_LENGTH 55\n", 2, true},
        // The real thing.
        {start + "[GNUPG:] PLAINTEXT 62 0 archive.txt\n[GNUPG:] DECRYPTION_OKAY\n", 0, false},
    };
    for (const auto& c : cases) {
        auto r = result_of(c.status, c.exit_code);
        pgp26::adjust_gpg1_result(r);
        EXPECT_EQ(r.has("BAD_PASSPHRASE"), c.bad) << c.status;
        // A bad pass phrase must also take DECRYPTION_OKAY away. The fourth row never had it, so
        // there the check only shows that none is added.
        EXPECT_EQ(r.has("DECRYPTION_OKAY"), !c.bad && c.status.find("OKAY") != std::string::npos);
    }
}

TEST(Gpg1Results, NoWarningOfGpg1s) {
    std::string err =
        "gpg: WARNING: digest algorithm MD5 is deprecated\n"
        "gpg: please see https://gnupg.org/faq/weak-digest-algos.html for more information\n"
        "gpg: encrypted with 1024-bit RSA key, ID 77B97B39, created 2026-12-21\n"
        "      \"Maren Holt <maren@example.org>\"\n"
        "gpg: session key: `1:8109C750F9310FC90F824E0EB6E8939D'\n"
        "gpg: decryption failed: secret key not available\n";
    // Continuation lines go with the line they belong to: the "please see" hint and the indented
    // user ID vanish too, and only the failure is left.
    EXPECT_EQ(pgp26::without_gpg1_warnings(err),
              "gpg: decryption failed: secret key not available\n");
}

}  // namespace
}  // namespace pgp_test
