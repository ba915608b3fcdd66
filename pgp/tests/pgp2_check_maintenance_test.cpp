// -kc of a whole PGP 2.x ring whose trust bytes are not what the
// maintenance pass writes today. Genuine PGP 2.6.3i's -krs left Piet's user
// ID and self-signature stale (pgp2-home-after/09); its next -kc showed the
// table with the values of the pass, "2 "trust parameter(s)" changed." and
// asked "Update public keyring 'pubring.pgp' (Y/n)? ". A key that has become
// fully valid while its owner trust is undefined is asked about first
// ("need to be changed", "Continue with ...").
#include <gtest/gtest.h>

#include "pgp2/ring_file.hpp"
#include "pgp2_home.hpp"

namespace pgp_test {
namespace {

using namespace pgp26::pgp2;

const std::string stale = "09-krs-piet-after-08";

// Genuine's -kc on 09 as our pgp writes it on stdout: without the sign-on
// lines (ours go to stderr), up to the question.
std::string genuine_kc_09() {
    std::string text = read_text(pgp2_after(stale, "listing-kc.txt"));
    for (int line = 0; line < 4; ++line)
        text.erase(0, text.find('\n') + 1);
    return text.substr(0, text.find("<<"));
}

struct Answer {
    const char* name;
    std::vector<std::string> options;  // before -kc
    std::string input;
    bool updated;
    int exit_code;
};

class Pgp2CheckMaintenance : public ::testing::TestWithParam<Answer> {};

TEST_P(Pgp2CheckMaintenance, StaleRingIsUpdatedOnlyOnYes) {
    const Answer& a = GetParam();
    TempDir dir;
    std::string home = pgp2_home_copy(dir);
    const std::string ring = read_text(pgp2_after(stale, "pubring.pgp"));
    write_text(home + "/pubring.pgp", ring);
    std::vector<std::string> args = a.options;
    args.insert(args.end(), {"-kc", "pubring.pgp"});
    PgpRun r = run_pgp(home, args, a.input, home, {{"PGPPATH", "."}, {"TZ", "UTC"}});
    EXPECT_EQ(r.exit_code, a.exit_code) << r.err;
    std::string question = genuine_kc_09();
    if (a.options.empty()) {
        EXPECT_EQ(r.out, question);
        EXPECT_NE(r.err.find("cannot open tty, using stdin\n"), std::string::npos) << r.err;
    } else {
        EXPECT_EQ(r.out, question + "\n");  // batch mode reads nothing: the line is ended
    }
    if (a.updated) {
        EXPECT_TRUE(read_text(home + "/pubring.pgp") == corrected_09(ring));
        EXPECT_TRUE(read_text(home + "/pubring.bak") == ring);
    } else {
        EXPECT_TRUE(read_text(home + "/pubring.pgp") == ring);
        EXPECT_FALSE(exists(home + "/pubring.bak"));
    }
    // The corrected ring needs nothing more: -kc asks nothing, changes nothing.
    if (a.updated) {
        const std::string now = read_text(home + "/pubring.pgp");
        PgpRun again = run_pgp(home, {"-kc", "pubring.pgp"}, "", home, {{"PGPPATH", "."}});
        EXPECT_EQ(again.exit_code, 0) << again.err;
        EXPECT_EQ(again.out.find("trust parameter"), std::string::npos) << again.out;
        EXPECT_TRUE(read_text(home + "/pubring.pgp") == now);
    }
}

const Answer answers[] = {
    {"Enter", {}, "\n", true, 0},
    {"Yes", {}, "y\n", true, 0},
    {"No", {}, "n\n", false, 2},            // declined: the number of changed values
    {"EndOfInput", {}, "", false, 2},       // no answer is No
    {"BatchMode", {"+batchmode"}, "", true, 0},
};

std::string answer_name(const ::testing::TestParamInfo<Answer>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Answers, Pgp2CheckMaintenance, ::testing::ValuesIn(answers), answer_name);

// 08's ring with Piet's owner trust back to undefined: Maren's certification
// makes his key fully valid, so -kc asks about him before anything changes.
struct Undefined {
    const char* name;
    std::string input;
    int exit_code;
    bool updated;
};

class Pgp2CheckUndefinedTrust : public ::testing::TestWithParam<Undefined> {};

TEST_P(Pgp2CheckUndefinedTrust, AsksContinueThenOwnerTrust) {
    const Undefined& u = GetParam();
    TempDir dir;
    std::string home = pgp2_home_copy(dir);
    const std::string genuine = read_text(pgp2_after("08-ks-piet-by-maren", "pubring.pgp"));
    auto parsed = parse_ring(genuine);
    ASSERT_TRUE(parsed);
    KeyBlock& piet = parsed->keys.front();
    ASSERT_TRUE(piet.key_trust);
    set_trust(piet, Entry{0, piet.key_trust}, 0x00);
    // His self-signature carries his owner trust, as the pass writes it.
    set_trust(piet, piet.user_ids.front().signatures.at(1), 0xc0);
    const std::string ring = ring_bytes(*parsed);
    write_text(home + "/pubring.pgp", ring);
    PgpRun r = run_pgp(home, {"-kc", "pubring.pgp"}, u.input, home, {{"PGPPATH", "."}});
    EXPECT_EQ(r.exit_code, u.exit_code) << r.out << r.err;
    const std::string asked =
        "\n1 \"trust parameter(s)\" need to be changed.\nContinue with 'pubring.pgp' (Y/n)? ";
    const std::size_t at = r.out.find(asked);
    ASSERT_NE(at, std::string::npos) << r.out;
    // The question follows the whole trust table.
    EXPECT_NE(r.out.rfind("  KeyID    Trust     Validity  User ID\n", at), std::string::npos);
    const std::string rest = r.out.substr(at + asked.size());
    if (u.input.empty() || u.input[0] == 'n') {
        EXPECT_EQ(rest, "");
    } else {
        EXPECT_NE(rest.find("Would you trust \"Piet Kramer <piet@example.com>\""), std::string::npos)
            << rest;
        // His key trust, and his self-signature that carries it.
        EXPECT_NE(rest.find("\n2 \"trust parameter(s)\" changed.\n"
                            "Update public keyring 'pubring.pgp' (Y/n)? "),
                  std::string::npos)
            << rest;
    }
    // Yes, "1" (I don't know) and Yes give genuine's ring after its -ks.
    EXPECT_TRUE(read_text(home + "/pubring.pgp") == (u.updated ? genuine : ring));
    EXPECT_EQ(exists(home + "/pubring.bak"), u.updated);
}

const Undefined undefined_cases[] = {
    {"No", "n\n", 1, false},
    {"EndOfInput", "", 1, false},
    {"YesTrustUpdate", "y\n1\ny\n", 0, true},
    {"YesTrustNoUpdate", "y\n1\nn\n", 2, false},
};

std::string undefined_name(const ::testing::TestParamInfo<Undefined>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Answers, Pgp2CheckUndefinedTrust, ::testing::ValuesIn(undefined_cases),
                         undefined_name);

}  // namespace
}  // namespace pgp_test
