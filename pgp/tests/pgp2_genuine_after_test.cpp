// The eleven key operations genuine PGP 2.6.3i did on copies of pgp2-home
// (pgp2-home-after/, see its README), done again by our pgp on copies: the
// ring it leaves is genuine's byte for byte, or, where the operation makes
// a new signature, packet for packet and trust byte for trust byte; what it
// prints is genuine's transcript (the sign-on lines and the typed answers
// taken out); its exit code and the pubring.bak are genuine's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "pgp2/ring_file.hpp"
#include "pgp2_home.hpp"

namespace pgp_test {
namespace {

namespace fs = std::filesystem;
using namespace pgp26::pgp2;

// Genuine's transcript of the last run in it as our pgp prints it on
// stdout: no sign-on lines (ours go to stderr), no typed answers (the
// terminal's echo), nothing from the exit status line on.
std::string expected_stdout(const std::string& transcript) {
    std::size_t run = transcript.rfind("Pretty Good Privacy(tm)");
    std::string text = transcript.substr(run);
    for (int line = 0; line < 4; ++line)
        text.erase(0, text.find('\n') + 1);
    text.erase(text.find("== exit status"));
    std::size_t steps = text.find("!! ");
    if (steps != std::string::npos) text.erase(steps);
    // The recorder ends the run with a line end of its own.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    for (std::size_t at; (at = text.find("<<")) != std::string::npos;) {
        std::size_t end = text.find(">>", at);
        std::string answer = text.substr(at + 2, end - at - 2);
        std::size_t length = end + 2 - at;
        // A typed answer is echoed with its line end; a pass phrase is not.
        if (text.compare(end + 2, answer.size() + 1, answer + "\n") == 0)
            length += answer.size() + 1;
        text.erase(at, length);
    }
    return text;
}

// The lines of genuine's sign-on in the last run of its transcript: from
// its name to "Current time:".
int genuine_sign_on_lines(const std::string& transcript) {
    std::size_t run = transcript.rfind("Pretty Good Privacy(tm)");
    std::size_t time = transcript.find("Current time: ", run);
    return static_cast<int>(std::count(transcript.begin() + static_cast<long>(run),
                                       transcript.begin() + static_cast<long>(time), '\n')) +
           1;
}

int expected_exit(const std::string& transcript) {
    std::size_t at = transcript.rfind("== exit status: ");
    return std::stoi(transcript.substr(at + 16));
}

// The packets with the trust byte after each: "tag:bytes" for packets that
// are the same in every run, "tag:(new)" for a signature made in this run.
std::vector<std::string> packet_outline(const std::string& ring,
                                        const std::set<std::string>& known_signatures) {
    std::vector<std::string> out;
    auto packets = read_ring_packets(ring);
    if (!packets) return {"not a ring"};
    for (const RawPacket& p : *packets) {
        bool made_now = p.tag == tag_signature && known_signatures.count(p.bytes) == 0;
        out.push_back(std::to_string(p.tag) + ":" + (made_now ? "(new)" : p.bytes));
    }
    return out;
}

struct AfterCase {
    const char* folder;
    const char* start;  // the folder whose ring the operation starts from ("" = pgp2-home)
    std::vector<std::string> args;
    std::string answers;
    bool new_signature;
};

const AfterCase cases[] = {
    {"01-ke-odile-complete", "", {"-ke", "Odile"}, "4\n", false},
    {"02-ke-joss-untrusted", "", {"-ke", "Joss"}, "2\n", false},
    {"03-kd-piet-enable", "", {"-kd", "Piet"}, "y\n", false},
    {"04-kd-odile-disable", "", {"-kd", "Odile"}, "y\n", false},
    {"05-kr-piet", "", {"-kr", "Piet"}, "", false},
    {"05b-kr-piet-after-03", "03-kd-piet-enable", {"-kr", "Piet"}, "y\n", false},
    {"06-ka-piet-after-05b", "05b-kr-piet-after-03", {"-ka", "../keys/piet.asc"}, "n\n", false},
    {"07-kr-joss-second-uid", "", {"-kr", "jf@"}, "n\nn\ny\n", false},
    {"08-ks-piet-by-maren", "03-kd-piet-enable", {"-ks", "Piet", "-u", "Maren"},
     "y\nmaren pass\n1\n", true},
    {"09-krs-piet-after-08", "08-ks-piet-by-maren", {"-krs", "Piet"}, "y\nn\n", false},
    {"10-kd-maren-revoke", "", {"-kd", "Maren"}, "y\nmaren pass\n", true},
    {"11-ka-three-new-keys", "11-ka-three-new-keys", {"-ka", "../keys/three.pgp"}, "1\n1\nn\n",
     false},
};

void PrintTo(const AfterCase& c, std::ostream* out) {
    *out << c.folder;
}

class Pgp2GenuineAfter : public ::testing::TestWithParam<AfterCase> {};

TEST_P(Pgp2GenuineAfter, RingWordsAndExitCodeAreGenuines) {
    const AfterCase& c = GetParam();
    TempDir dir;
    std::string home = pgp2_home_copy(dir);
    fs::create_directory(dir / "keys");
    for (const char* key : {"joss.asc", "maren.asc", "odile.asc", "piet.asc"})
        fs::copy_file(pgp2_fixture(std::string("keys/") + key), dir / ("keys/" + std::string(key)));
    fs::copy_file(pgp2_after("11-ka-three-new-keys", "three.pgp"), dir / "keys/three.pgp");
    std::string start = c.start[0] == '\0' ? read_text(home + "/pubring.pgp")
                        : std::string(c.start) == c.folder
                            ? read_text(pgp2_after(c.folder, "pubring-before-ka.pgp"))
                            : read_text(pgp2_after(c.start, "pubring.pgp"));
    write_text(home + "/pubring.pgp", start);

    PgpRun r = run_pgp(home, c.args, c.answers, home, {{"PGPPATH", "."}, {"TZ", "UTC"}});
    std::string transcript = read_text(pgp2_after(c.folder, "transcript.txt"));
    EXPECT_EQ(r.exit_code, expected_exit(transcript)) << r.out << r.err;
    EXPECT_EQ(r.out, expected_stdout(transcript));
    // Before the dialogue our pgp prints no more lines than genuine's
    // sign-on, the warning about PGP 2.x's algorithms included, so that the
    // dialogue stands on the 25 rows as genuine's does. stderr holds the
    // sign-on and then one line for each answer (its echo).
    const auto lines = [](const std::string& text) {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    };
    EXPECT_LE(lines(r.err) - lines(c.answers), genuine_sign_on_lines(transcript)) << r.err;
    EXPECT_NE(r.err.find("WARNING:  This is PGP 2.x data"), std::string::npos) << r.err;

    std::string genuine = read_text(pgp2_after(c.folder, "pubring.pgp"));
    if (std::string(c.folder) == "09-krs-piet-after-08") genuine = corrected_09(genuine);
    std::string ours = read_text(home + "/pubring.pgp");
    if (c.new_signature) {
        std::set<std::string> known;
        auto start_packets = read_ring_packets(start);
        ASSERT_TRUE(start_packets);
        for (const RawPacket& p : *start_packets)
            known.insert(p.bytes);
        EXPECT_EQ(packet_outline(ours, known), packet_outline(genuine, known));
    } else {
        EXPECT_TRUE(ours == genuine) << "the ring is not genuine's byte for byte";
    }
    EXPECT_EQ(exists(home + "/pubring.bak"), exists(pgp2_after(c.folder, "pubring.bak")));
    if (exists(home + "/pubring.bak")) {
        EXPECT_TRUE(read_text(home + "/pubring.bak") == start);
    }
    EXPECT_FALSE(exists(home + "/trustdb.gpg") || exists(home + "/pubring.pgp~"));
}

std::string case_name(const ::testing::TestParamInfo<AfterCase>& info) {
    std::string name = std::string("op") + info.param.folder;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Folders, Pgp2GenuineAfter, ::testing::ValuesIn(cases), case_name);

}  // namespace
}  // namespace pgp_test
