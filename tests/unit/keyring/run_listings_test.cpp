// The three PGP runs of the gathering and the listings read back, with a
// stand-in pgp that records its arguments and prints the fixture listings.

#include "keyring/run_listings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "keyring/listing_files.hpp"
#include "keyring/listing_passes.hpp"
#include "keyring_test_support.hpp"
#include "support/headless.hpp"
#include "support/listing_stand_in.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace keyring_test;
using velkor_test::read_file;
namespace fs = std::filesystem;

class RunListingsTest : public velkor_test::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        run = {velkor_test::write_listing_stand_in(dir), dir.str(), dir / "pubring.pgp"};
    }

    std::string calls() const { return read_file(dir / "bin/calls"); }
    bool exists(const std::string& name) const {
        std::error_code ignored;
        return fs::exists(fs::symlink_status(dir / name, ignored));
    }

    velkor_test::TempDir dir;
    keyring::ListingRun run;
};

TEST_F(RunListingsTest, ThreeDirectRunsIntoTheListingFiles) {
    // Blanks, a semicolon and $(...) in the ring path reach PGP as one word,
    // and nothing else runs.
    run.key_ring = dir / "my ring; $(touch pwned) `touch pwned2`.pgp";
    EXPECT_TRUE(keyring::run_listing_batch(run).ok());
    EXPECT_EQ(calls(), "call [-kv] [*] [" + run.key_ring + "]\n" + "call [-kc] [*] [" +
                           run.key_ring + "]\n" + "call [-kvc] [*] [" + run.key_ring + "]\n");
    EXPECT_FALSE(exists("pwned"));
    EXPECT_FALSE(exists("pwned2"));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(term().children_started, 3);
    // Only standard output goes into the listings, and only the user may read them.
    const char* fixtures[] = {"kv.txt", "kc.txt", "kvc.txt"};
    for (int n = 1; n <= 3; ++n) {
        const std::string listing = keyring::listing_path(dir.str(), n);
        EXPECT_EQ(read_file(listing), fixture(std::string("pgp-2.6.3i/") + fixtures[n - 1]));
        EXPECT_EQ(fs::status(listing).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

// VelkorKeyFile = "-kr" with a file of that name in the folder must list
// that ring, not remove keys.
TEST_F(RunListingsTest, ARingNameThatBeginsWithADashIsNoOption) {
    run.key_ring = "-kr";
    EXPECT_TRUE(keyring::run_listing_batch(run).ok());
    EXPECT_EQ(calls(), "call [-kv] [*] [./-kr]\ncall [-kc] [*] [./-kr]\ncall [-kvc] [*] [./-kr]\n");
}

TEST_F(RunListingsTest, AnEmptyRingPathGivesNoRingArgument) {
    run.key_ring = "";
    EXPECT_TRUE(keyring::run_listing_batch(run).ok());
    EXPECT_EQ(calls(), "call [-kv] [*]\ncall [-kc] [*]\ncall [-kvc] [*]\n");
}

TEST_F(RunListingsTest, NoPgpDirectoryOrProgramRunsNothing) {
    run.pgp_exe = "";
    EXPECT_FALSE(keyring::run_listing_batch(run).started);
    run.pgp_exe = dir / "bin/pgp";
    run.pgp_dir = "";
    EXPECT_FALSE(keyring::run_listing_batch(run).started);
    EXPECT_EQ(term().children_started, 1);  // only the empty program path was tried
    EXPECT_FALSE(exists("bin/calls"));
    run.pgp_exe = dir / "no-such-pgp";
    run.pgp_dir = dir.str();
    EXPECT_FALSE(keyring::run_listing_batch(run).started);
    EXPECT_EQ(term().children_started, 2);  // no further tries after the first fails
}

// PGP's exit status tells a listing that failed; the batch stops there.
TEST_F(RunListingsTest, AListingThatFailedIsReportedWithItsReason) {
    struct Case {
        std::string kv, kc, kvc;  // the exit statement of each run
        std::string failure;
        int runs;
    };
    const Case cases[] = {
        {"exit 0", "exit 0", "exit 0", "", 3},
        // more than one key matched: not an error for a listing
        {"exit 1", "exit 0", "exit 1", "", 3},
        {"exit 0", "exit 1", "exit 0", "Reason: \"pgp -kc\" ended with exit code 1 (OUTPUT.2).", 2},
        {"exit 15", "exit 0", "exit 0", "Reason: \"pgp -kv\" ended with exit code 15 (OUTPUT.1).",
         1},
        {"exit 0", "exit 17", "exit 0", "Reason: \"pgp -kc\" ended with exit code 17 (OUTPUT.2).",
         2},
        {"exit 0", "exit 0", "kill -KILL $$",
         "Reason: \"pgp -kvc\" was ended by signal 9 (OUTPUT.3).", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        fs::remove(dir / "bin/calls");
        dir.write("bin/pgp",
                  "#!/bin/sh\n"
                  "echo \"$1\" >> \"$(dirname \"$0\")/calls\"\n"
                  "case \"$1\" in\n"
                  "  -kv) " +
                      c.kv +
                      ";;\n"
                      "  -kc) " +
                      c.kc +
                      ";;\n"
                      "  -kvc) " +
                      c.kvc +
                      ";;\n"
                      "esac\n",
                  0700);
        const keyring::ListingRuns runs = keyring::run_listing_batch(run);
        EXPECT_TRUE(runs.started);
        EXPECT_EQ(runs.failure, c.failure);
        EXPECT_EQ(runs.ok(), c.failure.empty());
        const std::string calls_made = calls();
        EXPECT_EQ(std::count(calls_made.begin(), calls_made.end(), '\n'), c.runs) << calls_made;
    }
}

// A write that fails for real: the stand-in may write at most 1 KB, as on
// a disk that is full, and says so by its exit code.
TEST_F(RunListingsTest, AListingCutShortByAFailedWrite) {
    std::string big;
    for (int i = 0; i < 200; ++i)
        big += "pub  1024/5A3C19E7 1995/03/14 Anna Lindqvist <anna@example.org>\n";
    dir.write("bin/big.txt", big);
    dir.write("bin/pgp",
              "#!/bin/sh\n"
              "here=$(dirname \"$0\")\n"
              "ulimit -f 2\n"
              "trap '' XFSZ\n"
              "case \"$1\" in\n"
              "  -kc) cat \"$here/big.txt\" 2>/dev/null || exit 3;;\n"
              "esac\n",
              0700);
    const keyring::ListingRuns runs = keyring::run_listing_batch(run);
    EXPECT_EQ(runs.failure, "Reason: \"pgp -kc\" ended with exit code 3 (OUTPUT.2).");
    EXPECT_LT(fs::file_size(dir / "OUTPUT.2"), big.size());  // cut short
    EXPECT_FALSE(exists("OUTPUT.3"));
}

TEST_F(RunListingsTest, ListingsAreReadBackAndWiped) {
    ASSERT_TRUE(keyring::run_listing_batch(run).ok());
    dir.write("OUTPUT.2", "");
    fs::remove(dir / "OUTPUT.2");
    fs::create_directory(dir / "OUTPUT.2");  // exists, but does not open
    const keyring::Listings l = keyring::read_listings(dir.str(), true);
    EXPECT_TRUE(l.gathered_ok);
    EXPECT_EQ(l.view.state, keyring::Listing::State::read);
    EXPECT_EQ(l.view.text, fixture("pgp-2.6.3i/kv.txt"));
    EXPECT_EQ(l.check.state, keyring::Listing::State::unreadable);
    EXPECT_EQ(l.fingerprints.text, fixture("pgp-2.6.3i/kvc.txt"));
    EXPECT_FALSE(exists("OUTPUT.1"));
    EXPECT_TRUE(exists("OUTPUT.2"));  // a directory is not wiped
    EXPECT_FALSE(exists("OUTPUT.3"));

    fs::remove(dir / "OUTPUT.2");
    dir.write("OUTPUT.1", "stale\n");
    const keyring::Listings missing = keyring::read_listings(dir.str(), true);
    EXPECT_EQ(missing.view.text, "stale\n");
    EXPECT_EQ(missing.check.state, keyring::Listing::State::missing);
    EXPECT_EQ(missing.fingerprints.state, keyring::Listing::State::missing);

    // After a failed gathering nothing is read, and stale listings go.
    dir.write("OUTPUT.3", "stale\n");
    const keyring::Listings failed = keyring::read_listings(dir.str(), false);
    EXPECT_FALSE(failed.gathered_ok);
    EXPECT_EQ(failed.fingerprints.state, keyring::Listing::State::missing);
    EXPECT_FALSE(exists("OUTPUT.3"));
}

// Of the check listing only its trust table is kept, which is all that its
// passes read: the key ring comes out the same.
TEST_F(RunListingsTest, TheCheckListingIsKeptFromItsTrustTableOn) {
    for (const std::string set : {"pgp-2.3a", "pgp-2.6.2", "pgp-2.6.3i"}) {
        const keyring::Listings whole = fixture_set(set);
        dir.write("OUTPUT.1", whole.view.text);
        dir.write("OUTPUT.2", whole.check.text);
        dir.write("OUTPUT.3", whole.fingerprints.text);
        keyring::Listings read = keyring::read_listings(dir.str(), true);
        const std::string& table = read.check.text;
        EXPECT_TRUE(table.starts_with("  KeyID")) << set;
        EXPECT_TRUE(whole.check.text.ends_with(table)) << set;
        EXPECT_LT(table.size(), whole.check.text.size() * 2 / 3) << set;
        const keyring::KeyRing from_files = keyring::parse_key_ring(std::move(read));
        const keyring::KeyRing from_texts = keyring::parse_key_ring(whole);
        EXPECT_EQ(trust_rows(from_files), trust_rows(from_texts)) << set;
        EXPECT_EQ(signature_rows(from_files), signature_rows(from_texts)) << set;
        EXPECT_EQ(key_rows(from_files), key_rows(from_texts)) << set;
        EXPECT_FALSE(trust_rows(from_files).empty()) << set;
    }
    // Without a trust table nothing of it is kept, and no entry comes of it.
    dir.write("OUTPUT.2", "Type Bits/KeyID    Date       User ID\npub  1024/5A3C19E7\n");
    keyring::Listings none = keyring::read_listings(dir.str(), true);
    EXPECT_EQ(none.check.state, keyring::Listing::State::read);
    EXPECT_EQ(none.check.text, "");
    EXPECT_TRUE(keyring::parse_key_ring(std::move(none)).trust_list.empty());
}

// Listings read as their runs leave them (large ones on a thread beside the
// next run) are those the batch's files give when read afterwards, and the
// files are gone; after a failed run nothing is kept.
TEST_F(RunListingsTest, ListingsReadAsTheRunsGoAreThoseReadAfterwards) {
    const std::string kv = fixture("pgp-2.6.3i/kv.txt"), kc = fixture("pgp-2.6.3i/kc.txt");
    // Large: the listing above the check's trust table and the key view
    // listing repeated to megabytes.
    const std::size_t table = keyring::trust_table_start(kc);
    std::string big_kc, big_kv = kv;
    while (big_kc.size() < (3u << 20))
        big_kc += kc.substr(0, table);
    big_kc += kc.substr(table);
    while (big_kv.size() < (3u << 20))
        big_kv += kv;
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "small");
        dir.write("bin/kv.txt", large ? big_kv : kv);
        dir.write("bin/kc.txt", large ? big_kc : kc);
        ASSERT_TRUE(keyring::run_listing_batch(run).ok());
        const keyring::Listings afterwards = keyring::read_listings(dir.str(), true);
        keyring::ListingRuns runs;
        const keyring::Listings as_they_go = keyring::gather_listings(run, runs);
        EXPECT_TRUE(runs.ok());
        EXPECT_TRUE(as_they_go.gathered_ok);
        for (auto member : {&keyring::Listings::view, &keyring::Listings::check,
                            &keyring::Listings::fingerprints}) {
            EXPECT_EQ((as_they_go.*member).state, (afterwards.*member).state);
            EXPECT_EQ((as_they_go.*member).text, (afterwards.*member).text);
        }
        for (const char* name : {"OUTPUT.1", "OUTPUT.2", "OUTPUT.3"})
            EXPECT_FALSE(exists(name)) << name;
    }
    // The check fails: nothing is kept, nothing stays.
    dir.write("bin/kc.txt", big_kc);
    keyring::ListingRun failing = run;
    failing.pgp_exe = dir / "bin/failing-pgp";
    dir.write("bin/failing-pgp",
              "#!/bin/sh\ncase \"$1\" in -kc) cat '" + dir / "bin/kc.txt" + "'; exit 3;; *) exec '" +
                  run.pgp_exe + "' \"$@\";; esac\n",
              0700);
    keyring::ListingRuns runs;
    const keyring::Listings failed = keyring::gather_listings(failing, runs);
    EXPECT_FALSE(runs.ok());
    EXPECT_FALSE(failed.gathered_ok);
    EXPECT_EQ(failed.view.state, keyring::Listing::State::missing);
    for (const char* name : {"OUTPUT.1", "OUTPUT.2", "OUTPUT.3"})
        EXPECT_FALSE(exists(name)) << name;
}

// Genuine PGP 2.6.3i's check asks on the terminal whether to update trust
// values, its question going into the listing file: the listings run with
// no terminal to ask on and an empty input, so PGP takes No at once, and
// the listing before the question is kept whole.
TEST_F(RunListingsTest, APgpThatWouldAskOnTheTerminalFindsNoneAndItsListingIsKept) {
    run.pgp_exe = velkor_test::write_asking_stand_in(dir);
    const keyring::ListingRuns runs = keyring::run_listing_batch(run);
    EXPECT_TRUE(runs.ok()) << runs.failure;
    EXPECT_EQ(runs.check_question, "1 \"trust parameter(s)\" need to be changed.");
    EXPECT_EQ(calls(), "call [-kv] [*] [" + run.key_ring + "]\ncall [-kc] [*] [" + run.key_ring +
                           "]\ncall [-kvc] [*] [" + run.key_ring + "]\n");
    EXPECT_EQ(read_file(dir / "bin/facts"), "leader tty=0 stdin=/dev/null\n");
    EXPECT_FALSE(exists("bin/updated"));

    const std::string kc = fixture("pgp-2.6.3i/kc.txt");
    const keyring::Listings read = keyring::read_listings(dir.str(), runs.ok());
    EXPECT_EQ(read.check.text, kc.substr(keyring::trust_table_start(kc)))
        << "the table without the question";
    keyring::Listings plain = fixture_set("pgp-2.6.3i");
    EXPECT_EQ(trust_rows(keyring::parse_key_ring(keyring::Listings(read))),
              trust_rows(keyring::parse_key_ring(std::move(plain))));
}

TEST_F(RunListingsTest, TheMaintenanceQuestionIsFoundOnlyAtTheEnd) {
    const std::string table = "  KeyID    Trust     Validity  User ID\n* 5A3C19E7 ultimate  complete  A\n";
    const std::string count = "1 \"trust parameter(s)\" need to be changed.";
    const std::string question = "Continue with 'pubring.pgp' (Y/n)? ";
    struct Case {
        std::string text;
        std::size_t at;
    };
    const Case cases[] = {
        {table + "\n" + count + "\n" + question, table.size()},
        {table + "\n" + count + "\n" + question + "\n", table.size()},
        {"x\r\n\r\n" + count + "\r\n" + question, 3},
        {table + "\n3 \"trust parameter(s)\" need to be changed.\n" + question, table.size()},
        // Only trust values to bring up to date (genuine's -kc after its -krs):
        // the count of the changes and the question whether to write the ring.
        {table + "\n2 \"trust parameter(s)\" changed.\nUpdate public keyring 'pubring.pgp' (Y/n)? ",
         table.size()},
        {table + "\n2 \"trust parameter(s)\" changed.\n" + question, std::string::npos},
        {table + "\n" + count + "\nUpdate public keyring 'pubring.pgp' (Y/n)? ", std::string::npos},
        {table, std::string::npos},
        {table + "\n" + count + "\n", std::string::npos},
        {table + "\n" + count + "\n" + question + "y\nmore output\n", std::string::npos},
        {table + "\n" + count + "\nsomething else (Y/n)? ", std::string::npos},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyring::maintenance_question_at(c.text), c.at) << c.text;
}

TEST_F(RunListingsTest, ListingPathsAndWipes) {
    EXPECT_EQ(keyring::listing_path(dir.str(), 1), dir / "OUTPUT.1");
    EXPECT_EQ(keyring::listing_path(dir.str() + "/", 3), dir / "OUTPUT.3");
    EXPECT_EQ(keyring::listing_path("", 2), "/OUTPUT.2");

    keyring::wipe_file(dir / "missing");  // nothing to do, nothing reported
    dir.write("file", "contents\n");
    keyring::wipe_file(dir / "file");
    EXPECT_FALSE(exists("file"));
    dir.make_dir("folder");
    keyring::wipe_file(dir / "folder");  // does not open for reading: left alone
    EXPECT_TRUE(exists("folder"));

    dir.write("OUTPUT.1", "one\n");
    dir.write("OUTPUT.3", "three\n");
    keyring::wipe_listings(dir.str());
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(exists("OUTPUT." + std::to_string(n)));
}

}  // namespace
