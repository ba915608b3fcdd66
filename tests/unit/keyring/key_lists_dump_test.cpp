/*
 * Checks the text file that parse_key_listings writes when an environment variable names it. The
 * expected text fixes one tab-separated record per line and the order of the records: layout,
 * longest name, fingerprints, keys, trust and signatures. The variable belongs to the whole
 * process, so the fixture class removes it after each test.
 */
#include "keyring/key_lists_dump.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "keyring/key_lists.hpp"
#include "keyring/listing_parser.hpp"
#include "keyring_test_support.hpp"

namespace {

using namespace keyring_test;

class KeyListsDumpTest : public KeyDataTest {
  protected:
    // Without the unset, later tests in the same process would go on writing dumps when they
    // parse.
    void TearDown() override {
        ::unsetenv(keyring::key_lists_dump_variable);
        KeyDataTest::TearDown();
    }
};

TEST_F(KeyListsDumpTest, EveryParseWritesTheListsWhenAsked) {
    const std::string dump = dir() + "/lists.txt";
    ::setenv(keyring::key_lists_dump_variable, dump.c_str(), 1);
    // The set is written first, because the next call replaces listing 1 with the same text plus
    // one more key.
    write_fixture_set("pgp-2.3a");
    write_listing(
        1, fixture("pgp-2.3a/kv.txt") + "pub  1024/ABCDEF 1993/05/14  Tab\tand\\ \x01 <t@x>\n");
    keyring::parse_key_listings(true);
    std::ifstream in(dump, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "layout\tshort\n"
              "longest_name\t14\n"
              "fingerprint\t01F6A8\t71 AF 38 C2 0D 96 E4 5B  2A 63 F8 1C 80 DE 47 B9 \n"
              "fingerprint\t44D21B\tE2 04 7B 19 CC 35 6A F0  11 8D 92 4E 07 B3 5F 6C \n"
              "fingerprint\t3C19E7\t3C 71 0E 9A 52 D4 88 1F  B6 27 E0 5D 43 9C AA 10 \n"
              "key\t1\t01F6A8\tChidi Okafor <chidi@example.com>\tchidi@example.com\n"
              "key\t2\t44D21B\tBruno Marek <bruno@example.net>\tbruno@example.net\n"
              "key\t3\t3C19E7\tAnna Lindqvist <anna@example.org>\tanna@example.org\n"
              "key\t4\tABCDEF\tTab\\tand\\\\ \\x01 <t@x>\tt@x\n"
              "trust\t01F6A8\tuntrusted\tmarginal\tChidi Okafor\n"
              "trust\t\t\t\t\n"
              "trust\t44D21B\tmarginal\tcomplete\tBruno Marek\n"
              "trust\t\t\t\t\n"
              "trust\t3C19E7\tultimate\tcomplete\tAnna Lindqvist\n"
              "trust\t\t\t\t\n"
              "signature\t01F6A8\tmarginal\tBruno Marek\n"
              "signature\t44D21B\tultimate\tAnna Lindqvist\n");
}

// Covers both ways of not asking: the variable not set at all, and set without a value.
TEST_F(KeyListsDumpTest, NothingWrittenWhenNotAsked) {
    ::unsetenv(keyring::key_lists_dump_variable);
    keyring::parse_key_listings(false);
    EXPECT_FALSE(exists("lists.txt"));
    ::setenv(keyring::key_lists_dump_variable, "", 1);
    keyring::parse_key_listings(false);
    EXPECT_FALSE(exists("lists.txt"));
}

}  // namespace
