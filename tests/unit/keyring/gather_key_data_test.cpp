// The three PGP runs of the gathering, with a stand-in pgp that records its
// arguments and prints the fixture listings.

#include "keyring/gather_key_data.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "keyring/listing_files.hpp"
#include "keyring/listing_parser.hpp"
#include "keyring_test_support.hpp"
#include "pgp/settings.hpp"
#include "platform/console.hpp"

namespace {

using namespace keyring_test;
namespace fs = std::filesystem;

// A path that cannot be opened gives an empty string, just like an empty file, so a test that must
// tell the two apart also asks fs::exists.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own folder with an executable shell script as the PGP program and the
// fixtures it prints beside it. The script adds one line per run to the file "calls", which
// calls() reads back, so the tests compare the exact arguments and the order of the runs.
class GatherKeyDataTest : public KeyDataTest {
  protected:
    void SetUp() override {
        KeyDataTest::SetUp();
        bin_ = dir() + "/bin";
        fs::create_directory(bin_);
        for (const char* name : {"kv.txt", "kc.txt", "kvc.txt"}) {
            std::ofstream out(bin_ + "/" + name, std::ios::binary);
            out << fixture(std::string("pgp-2.6.3i/") + name);
        }
        const std::string script = bin_ + "/pgp";
        std::ofstream out(script);
        // The script finds its files through $0, so the working directory does not matter. Every
        // argument is recorded in its own brackets: a path with blanks that was split would show
        // as several pairs. The message on standard error would spoil the listing comparison if it
        // were captured, and the exit status 3 shows that a non-zero status alone does not make
        // the gathering fail.
        out << "#!/bin/sh\n"
               "here=$(dirname \"$0\")\n"
               "{ printf call; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; }"
               " >> \"$here/calls\"\n"
               "echo 'stand-in pgp: a message on standard error' >&2\n"
               "case \"$1\" in\n"
               "  -kv) cat \"$here/kv.txt\";;\n"
               "  -kc) cat \"$here/kc.txt\";;\n"
               "  -kvc) cat \"$here/kvc.txt\";;\n"
               "esac\n"
               "exit 3\n";
        // The script must be complete on disk before it is started, and Linux refuses to execute a
        // file that is still open for writing.
        out.close();
        // A file made by ofstream has no execute permission, so the start would fail without this.
        fs::permissions(script, fs::perms::owner_all);
        pgp::settings().pgp_exe = script;
        pgp::settings().key_ring = dir() + "/pubring.pgp";
    }

    std::string calls() const { return read(bin_ + "/calls"); }

    std::string bin_;
};

TEST_F(GatherKeyDataTest, ThreeDirectRunsIntoTheListingFiles) {
    // Blanks, a semicolon and $(...) in the ring path reach PGP as one word,
    // and nothing else runs.
    const std::string ring = dir() + "/my ring; $(touch pwned) `touch pwned2`.pgp";
    pgp::settings().key_ring = ring;
    EXPECT_TRUE(keyring::gather_key_data());
    // The order is part of the check: run n fills OUTPUT.n, so -kv belongs to listing 1, -kc to 2
    // and -kvc to 3.
    EXPECT_EQ(calls(), "call [-kv] [*] [" + ring + "]\n" + "call [-kc] [*] [" + ring + "]\n" +
                           "call [-kvc] [*] [" + ring + "]\n");
    EXPECT_FALSE(exists("pwned"));
    EXPECT_FALSE(exists("pwned2"));
    // The plain relative name is looked up in the working directory, where a command run by a
    // shell could also have left its file.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(term().children_started, 3);
    // Only standard output goes into the listings, and only the user may read them.
    const char* fixtures[] = {"kv.txt", "kc.txt", "kvc.txt"};
    for (int n = 1; n <= 3; ++n) {
        const std::string listing = path("OUTPUT." + std::to_string(n));
        EXPECT_EQ(read(listing), fixture(std::string("pgp-2.6.3i/") + fixtures[n - 1]));
        // The comparison is exact: any group or other bit, or an execute bit for the owner, fails
        // it.
        EXPECT_EQ(fs::status(listing).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    // The wait box was on the screen when PGP started, and stays there.
    for (const bool while_running : {true, false}) {
        if (while_running) platform::cells() = term().presented;
        EXPECT_EQ(char_at(20, 20), 218);
        EXPECT_EQ(char_at(60, 23), 217);
        EXPECT_EQ(attr_at(20, 20), 0x50);
        // The text takes 38 columns, 21 to 58, and so lies between the corners at columns 20 and
        // 60 checked above.
        EXPECT_EQ(text_at(21, 21, 38), "Please wait... Gathering PGP data now.");
        EXPECT_EQ(text_at(21, 22, 38), "(this should take no more than 1 min.)");
        EXPECT_EQ(attr_at(21, 21), 0x5E);
        EXPECT_EQ(attr_at(40, 22), 0x5E);
        EXPECT_EQ(attr_at(19, 21), 0x07);  // the rest of the screen cleared
    }
}

// VelkorKeyFile = "-kr" with a file of that name in the folder must list
// that ring, not remove keys.
TEST_F(GatherKeyDataTest, ARingNameThatBeginsWithADashIsNoOption) {
    pgp::settings().key_ring = "-kr";
    EXPECT_TRUE(keyring::gather_key_data());
    // The prefix names the same file in the working directory, but the argument no longer starts
    // with a dash. All three runs need it.
    EXPECT_EQ(calls(), "call [-kv] [*] [./-kr]\ncall [-kc] [*] [./-kr]\ncall [-kvc] [*] [./-kr]\n");
}

TEST_F(GatherKeyDataTest, AnEmptyRingPathGivesNoRingArgument) {
    pgp::settings().key_ring = "";
    EXPECT_TRUE(keyring::gather_key_data());
    // The argument is left out altogether; an empty one would be recorded as a further pair of
    // brackets, "[]".
    EXPECT_EQ(calls(), "call [-kv] [*]\ncall [-kc] [*]\ncall [-kvc] [*]\n");
}

TEST_F(GatherKeyDataTest, StaleListingsAreWipedBeforeAFailedStart) {
    // All three files exist beforehand, so contents that survive the failed start would be seen
    // below.
    for (int n = 1; n <= 3; ++n)
        write_listing(n, "stale listing\n");
    pgp::settings().pgp_exe = dir() + "/no-such-pgp";
    EXPECT_FALSE(keyring::gather_key_data());
    EXPECT_EQ(term().children_started, 1);  // no further tries after the first fails
    for (int n = 1; n <= 3; ++n) {
        const std::string listing = path("OUTPUT." + std::to_string(n));
        // Both outcomes are accepted, a removed file and an emptied one; what matters is that no
        // old text is left to be parsed.
        EXPECT_TRUE(!fs::exists(listing) || read(listing).empty()) << n;
    }
    keyring::parse_key_listings(false);
    // The failure shows as a single row with number 1 and an empty key ID, and the parse removes
    // the listing files in this case too.
    EXPECT_EQ(key_rows(), (std::vector<KeyRow>{{1, "", "Key ring error", ""}}));
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(exists("OUTPUT." + std::to_string(n)));
}

TEST_F(GatherKeyDataTest, NoPgpDirectoryOrProgramRunsNothing) {
    pgp::settings().pgp_exe = "";
    EXPECT_FALSE(keyring::gather_key_data());
    // The program is put back first, so the empty directory is the only reason left for the second
    // refusal.
    pgp::settings().pgp_exe = bin_ + "/pgp";
    pgp::settings().pgp_dir = "";
    EXPECT_FALSE(keyring::gather_key_data());
    EXPECT_EQ(term().children_started, 1);  // only the empty program path was tried
    EXPECT_FALSE(fs::exists(bin_ + "/calls"));
    EXPECT_EQ(text_at(21, 21, 38), "Please wait... Gathering PGP data now.");
}

TEST_F(GatherKeyDataTest, GatheredListingsParseAndVanish) {
    // Stops here if the gathering failed, as the checks on the parsed rows would then say nothing
    // about the parser.
    ASSERT_TRUE(keyring::gather_key_data());
    keyring::parse_key_listings(true);
    const auto keys = key_rows();
    // Must be an ASSERT, since keys[3] is read next.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[3],
              (KeyRow{4, "5A3C19E7", "Anna Lindqvist <anna@example.org>", "anna@example.org"}));
    EXPECT_EQ(fingerprint_rows().size(), 4u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(exists("OUTPUT." + std::to_string(n)));
}

TEST_F(GatherKeyDataTest, ListingPathsAndWipes) {
    EXPECT_EQ(keyring::listing_path(1), dir() + "/OUTPUT.1");
    // A directory that already ends in a slash does not get a second one.
    pgp::settings().pgp_dir = dir() + "/";
    EXPECT_EQ(keyring::listing_path(3), dir() + "/OUTPUT.3");
    pgp::settings().pgp_dir = "";
    EXPECT_EQ(keyring::listing_path(2), "/OUTPUT.2");

    keyring::wipe_file(path("missing"));  // nothing to do, nothing reported
    write_file("file", "contents\n");
    keyring::wipe_file(path("file"));
    EXPECT_FALSE(exists("file"));
    fs::create_directory(path("folder"));
    keyring::wipe_file(path("folder"));  // does not open for reading: left alone
    EXPECT_TRUE(exists("folder"));

    // The directory was emptied above, which made the listing paths start at the root; it must be
    // set again before listings are written and wiped.
    pgp::settings().pgp_dir = dir();
    write_listing(1, "one\n");
    // OUTPUT.2 is left out on purpose: a missing listing must not keep the wipe from reaching the
    // third.
    write_listing(3, "three\n");
    keyring::wipe_listings();
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(exists("OUTPUT." + std::to_string(n)));
}

}  // namespace
