// Listings that cannot be trusted whole are errors: a ring gpg cannot read
// to its end, and a gpg that dies or ends with a code it never gives. Text
// from a key reaches a terminal with its control characters escaped, and a
// file or pipe byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "message_homes.hpp"
#include "pgp2_home.hpp"

namespace pgp26::testing {
namespace {

namespace fs = std::filesystem;

const std::string letter = "Dear friend,\nthe meeting is on Tuesday.\n";

struct Packet {
    std::size_t start = 0;  // the header's first byte
    std::size_t body = 0;   // the body's first byte
    std::size_t length = 0;
    int tag = 0;
};

// The packets of a ring, old and new header formats (gpg writes both).
std::vector<Packet> packets_of(const std::string& ring) {
    std::vector<Packet> out;
    std::size_t pos = 0;
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(ring.at(at)); };
    while (pos < ring.size()) {
        Packet p;
        p.start = pos;
        unsigned ctb = byte(pos);
        if ((ctb & 0x40) != 0) {
            p.tag = static_cast<int>(ctb & 0x3f);
            unsigned first = byte(pos + 1);
            if (first < 192) {
                p.length = first;
                p.body = pos + 2;
            } else if (first < 224) {
                p.length = ((first - 192) << 8) + byte(pos + 2) + 192;
                p.body = pos + 3;
            } else {
                p.length = (std::size_t{byte(pos + 2)} << 24) | (std::size_t{byte(pos + 3)} << 16) |
                           (std::size_t{byte(pos + 4)} << 8) | byte(pos + 5);
                p.body = pos + 6;
            }
        } else {
            p.tag = static_cast<int>((ctb >> 2) & 0x0f);
            std::size_t size = std::size_t{1} << (ctb & 3);
            p.body = pos + 1 + size;
            for (std::size_t i = 0; i < size; ++i)
                p.length = (p.length << 8) | byte(pos + 1 + i);
        }
        out.push_back(p);
        pos = p.body + p.length;
    }
    return out;
}

class ListingTrouble : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        write_file("letter.txt", letter);
        ring = read_absolute(home() + "/pubring.pgp");
        for (const Packet& p : packets_of(ring))
            if (p.tag == 6) keys.push_back(p);
        ASSERT_EQ(keys.size(), 4u);
    }
    static std::string read_absolute(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string ring;
    std::vector<Packet> keys;  // the primary key packets
};

// Damage in the third of four keys: gpg lists the first two and stops.
TEST_F(ListingTrouble, ARingGpgCannotReadWholeIsAnError) {
    const Packet& third = keys[2];
    std::string unknown_version = ring;
    unknown_version[third.body] = 42;
    std::string cut = ring.substr(0, third.body + 10);
    std::string long_field = ring;  // the curve's name runs past the packet
    long_field[third.body + 6] = '\x7d';
    const std::pair<const char*, std::string> damages[] = {
        {"a key packet of an unknown version", unknown_version},
        {"a ring cut inside a key", cut},
        {"a field longer than its packet", long_field},
    };
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        write_file("damaged.pgp", bytes);
        for (const char* command : {"-kv", "-kvv", "-kvc"}) {
            SCOPED_TRACE(command);
            PgpRun r = pgp({command, "*", "damaged.pgp"});
            EXPECT_EQ(r.exit_code, 15) << r.out << r.err;
            EXPECT_TRUE(contains(r.out + r.err, "Could not read key from file 'damaged.pgp'."))
                << r.out << r.err;
            EXPECT_TRUE(contains(r.out, "Keyring view error.")) << r.out;
            EXPECT_FALSE(contains(r.out, "matching key")) << r.out;
        }
        PgpRun check = pgp({"-kc", "*", "damaged.pgp"});
        EXPECT_EQ(check.exit_code, 17) << check.out << check.err;
        EXPECT_TRUE(contains(check.out, "Keyring check error.")) << check.out;
        EXPECT_FALSE(contains(check.out, "Trust"));
        // A key command reads the same ring first.
        PgpRun extract = pgp({"-kx", "alice", "alice-key", "damaged.pgp"});
        EXPECT_NE(extract.exit_code, 0) << extract.out << extract.err;
        EXPECT_FALSE(exists("alice-key.pgp"));
    }
}

// gpg dies of a signal after its work, or ends with a code it never gives
// (gpg 2.2.40 aborts so in --check-sigs with no-sig-cache on some rings):
// a fake gpg first runs the real one, then ends so.
TEST_F(ListingTrouble, AGpgThatDiesOrEndsStrangelyFailsTheCommand) {
    std::string real;
    std::string search = std::getenv("PATH");
    for (std::size_t from = 0; real.empty() && from <= search.size();) {
        std::size_t to = std::min(search.find(':', from), search.size());
        std::string candidate = search.substr(from, to - from) + "/gpg";
        if (access(candidate.c_str(), X_OK) == 0) real = candidate;
        from = to + 1;
    }
    ASSERT_FALSE(real.empty());
    fs::create_directory(path("bin"));
    std::string fake = path("bin/gpg");
    std::ofstream(fake) << "#!/bin/sh\n"
                        << real << " \"$@\"\n"
                        << "if [ \"$FAKE_GPG_END\" = abort ]; then kill -ABRT $$; fi\n"
                        << "exit 7\n";
    fs::permissions(fake, fs::perms::owner_all);
    std::string search_path = path("bin") + ":" + search;
    const std::vector<std::string> commands[] = {
        {"-kv"}, {"-kvv", "alice"}, {"-kc"}, {"-e", "letter.txt", "alice"}, {"-kxa", "alice", "key"}};
    for (const char* end : {"abort", "code"}) {
        for (const std::vector<std::string>& args : commands) {
            SCOPED_TRACE(std::string(end) + " " + args[0]);
            PgpRun r = pgp(args, "", {{"PATH", search_path}, {"FAKE_GPG_END", end}});
            EXPECT_NE(r.exit_code, 0) << r.out << r.err;
            EXPECT_LT(r.exit_code, 128) << r.out << r.err;
            EXPECT_FALSE(contains(r.out, "matching key")) << r.out;
            EXPECT_FALSE(contains(r.out, "  Trust   Validity")) << r.out;
            EXPECT_TRUE(contains(r.err, "GnuPG (gpg) ")) << r.err;
        }
        EXPECT_FALSE(exists("letter.txt.pgp"));
        EXPECT_FALSE(exists("key.asc"));
    }
}

// A user ID with a colour change, a window title, C1 control characters
// (one in UTF-8, one a lone byte), a carriage return, a backspace, and
// letters in Latin-1 and in UTF-8.
const std::string hostile_uid =
    "Eve \x1b[31mRed\x1b]0;TITLE\x07 \xc2\x9b" "1m \x9b" "2m \xe9t\xc3\xa9 <eve@example.org>";
const std::string hostile_uid_shown =
    "Eve \\033[31mRed\\033]0;TITLE\\007 \\302\\2331m \\2332m \xe9t\xc3\xa9 <eve@example.org>";

class TerminalText : public ListingTrouble {
  protected:
    void SetUp() override {
        ListingTrouble::SetUp();
        PgpRun made = gpg({"--display-charset", "utf-8", "--passphrase", "",
                           "--quick-generate-key", hostile_uid, "future-default", "default",
                           "never"});
        ASSERT_EQ(made.exit_code, 0) << made.err;
    }
    // No byte of the user ID's control characters reached the terminal.
    static void expect_escaped(const std::string& output) {
        EXPECT_TRUE(contains(output, hostile_uid_shown)) << output;
        EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
        EXPECT_EQ(output.find('\x9b'), std::string::npos) << output;
        EXPECT_FALSE(contains(output, "TITLE\x07")) << output;
    }
};

TEST_F(TerminalText, ControlCharactersFromKeysAreEscapedOnTheTerminalOnly) {
    PgpRun piped = pgp({"-kv", "eve"});
    EXPECT_EQ(piped.exit_code, 0) << piped.out << piped.err;
    EXPECT_TRUE(contains(piped.out, " " + hostile_uid + "\n")) << piped.out;

    PtySession listing(pgp_terminal({"-kv", "eve"}, {}));
    EXPECT_EQ(listing.wait_exit(), 0) << listing.output();
    expect_escaped(listing.output());

    PtySession sign(pgp_terminal({"-ks", "eve", "-u", "alice"}, {}));
    ASSERT_TRUE(sign.expect("(y/N)? ")) << sign.output();
    sign.type_line("n");
    sign.wait_exit();
    EXPECT_TRUE(contains(sign.output(), "Key for user ID: " + hostile_uid_shown))
        << sign.output();
    expect_escaped(sign.output());

    ASSERT_EQ(pgp({"-s", "letter.txt", "-u", "eve"}).exit_code, 0);
    PtySession check(pgp_terminal({"letter.txt.pgp", "-o", "back.txt"}, {}));
    EXPECT_EQ(check.wait_exit(), 0) << check.output();
    EXPECT_TRUE(contains(check.output(), "Good signature from user \"" + hostile_uid_shown))
        << check.output();
    expect_escaped(check.output());
}


// On a PGP 2.x ring a user ID is its bytes, whatever the locale: a Latin-1
// letter is listed as it is (gpg1 never sees a user ID: pgp reads the ring).
TEST(Pgp2UserIds, Latin1BytesAreListedAsTheyAreWithNoLocale) {
    pgp_test::TempDir dir;
    std::string home = pgp_test::pgp2_home_copy(dir);
    std::string ring = pgp_test::read_text(home + "/pubring.pgp");
    std::size_t at = ring.find("Odile Brun");
    ASSERT_NE(at, std::string::npos);
    ring.replace(at, 10, "Odile Br\xfcn");
    pgp_test::write_text(home + "/pubring.pgp", ring);
    for (const char* command : {"-kv", "-kvc", "-kc"}) {
        SCOPED_TRACE(command);
        pgp_test::PgpRun r = pgp_test::run_pgp(home, {command, "Odile"}, "", "",
                                               {{"LC_ALL", "C"}, {"LANG", "C"}});
        EXPECT_TRUE(contains(r.out, " Odile Br\xfcn\n")) << r.out << r.err;
    }
}

}  // namespace
}  // namespace pgp26::testing
