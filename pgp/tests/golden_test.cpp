// Golden outputs of the message commands and of the listings on the bench rings
// in pgp/tests/bench-rings (100 and 1,000 keys): the words pgp prints, its exit codes and
// what its products decrypt to, as the code gave them before the ring
// lookups were made cheap. Each case names its keys as a user would (user
// ID substrings, 0x key IDs, disabled, revoked and expired keys, several
// matches, no match), so a lookup that picks another key, or words that
// change, show here.
//
// The expected outputs are in pgp/tests/golden/<ring>.txt; a listing too
// large to keep is kept as its length and digest. PGP_GOLDEN_RECORD=1 in
// the environment writes those files anew from the code as it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "support.hpp"

namespace pgp_test {
namespace {

namespace fs = std::filesystem;

std::string bench_ring(const std::string& name) {
    return std::string(PGP_SOURCE_DIR) + "/pgp/tests/bench-rings/" + name;
}

std::string golden_path(const std::string& ring) {
    return std::string(PGP_SOURCE_DIR) + "/pgp/tests/golden/" + ring + ".txt";
}

bool recording() {
    const char* record = std::getenv("PGP_GOLDEN_RECORD");
    return record != nullptr && std::string(record) == "1";
}

// The run's words with what changes from run to run taken out: the time a
// signature was made and the folders of this run.
std::string normalized(std::string text, const std::string& home, const std::string& work) {
    static const std::regex made("Signature made [0-9/]+ [0-9:]+ GMT");
    text = std::regex_replace(text, made, "Signature made {TIME} GMT");
    for (const auto& [from, to] : {std::pair{home, std::string("{HOME}")}, {work, "{WORK}"}}) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, from.size(), to);
    }
    return text;
}

std::string digest(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        hash ^= c;
        hash *= 1099511628211ull;
    }
    std::ostringstream out;
    out << "length " << text.size() << ", digest " << std::hex << hash << "\n";
    return out.str();
}

struct Case {
    std::string name;
    std::vector<std::string> args;
    bool digest_only = false;  // a whole-ring listing
};

// The record of one run: "=== name: exit N" and its words.
std::string record_of(const Case& c, const PgpRun& run, const std::string& home,
                      const std::string& work) {
    std::string words = normalized(run.out, home, work);
    return "=== " + c.name + ": exit " + std::to_string(run.exit_code) + "\n" +
           (c.digest_only ? digest(words) : words) + "\n";
}

class GoldenTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        home_ = dir_.path().string() + "/home";
        work_ = dir_.path().string() + "/work";
        ASSERT_TRUE(fs::exists(bench_ring(GetParam()))) << bench_ring(GetParam());
        copy_home(bench_ring(GetParam()), home_);
        for (const auto& entry : fs::recursive_directory_iterator(home_))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
        fs::permissions(home_, fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(work_);
        write_text(work_ + "/letter", "Dear all,\nthe meeting is on Monday.\n");
    }
    void TearDown() override {
        if (!home_.empty()) kill_agent(home_);
    }

    PgpRun pgp(const std::vector<std::string>& args) { return run_pgp(home_, args, "", work_); }

    std::string run_all(const std::vector<Case>& cases) {
        std::string all;
        for (const Case& c : cases)
            all += record_of(c, pgp(c.args), home_, work_);
        return all;
    }

    void compare(const std::string& actual) {
        const std::string path = golden_path(GetParam());
        if (recording()) {
            fs::create_directories(fs::path(path).parent_path());
            write_text(path, actual);
            return;
        }
        ASSERT_TRUE(exists(path)) << path;
        const std::string expected = read_text(path);
        if (actual != expected) write_text(dir_.path().string() + "/../golden-" + GetParam() + ".txt", actual);
        EXPECT_EQ(actual, expected) << "the run's records are in golden-" << GetParam()
                                    << ".txt beside the test's folder";
    }

    TempDir dir_;
    std::string home_;
    std::string work_;
};

// The 8-digit key ID of key "User N" (line N of fingerprints.txt).
std::string key_id_of(const std::string& home, int n) {
    std::istringstream lines(read_text(home + "/fingerprints.txt"));
    std::string line;
    for (int i = 0; i < n && std::getline(lines, line); ++i) {
    }
    return "0x" + line.substr(line.size() - 8);
}

TEST_P(GoldenTest, MessageCommandsAndListingsGiveTheWordsAndCodesTheyGave) {
    const std::string ring = home_ + "/pubring.pgp";
    const std::string owner = key_id_of(home_, 1);
    // The owner "User 0001" has the only secret key (no pass phrase); every
    // 83rd key is disabled, every 89th revoked, every 97th expired.
    std::string all = run_all({
        {"check, whole ring", {"-kc", ring}, true},
        {"check, one user ID", {"-kc", "User 0042", ring}},
        {"check, a key ID", {"-kc", owner, ring}},
        {"check, no match", {"-kc", "nobody at all", ring}},
        {"view, whole ring", {"-kv", ring}, true},
        {"view with signatures, whole ring", {"-kvv", ring}, true},
        {"view with fingerprints, whole ring", {"-kvc", ring}, true},
        {"view, several matches", {"-kvc", "User 008", ring}},
        {"view with signatures, a key ID", {"-kvv", owner, ring}},
        {"encrypt to names of every kind",
         {"+batchmode", "-eat", "letter", "User 0002", "user 0003 <USER0003", "User 0083",
          "User 0089", "User 0097", "User 001", "(work)", "nobody at all"}},
        {"encrypt to a key ID and to oneself",
         {"+batchmode", "+encrypttoself=on", "-ea", "-o", "to-id.asc", "letter",
          key_id_of(home_, 2)}},
        {"encrypt to nobody", {"+batchmode", "-ea", "-o", "none.asc", "letter", "nobody"}},
        {"decrypt", {"+batchmode", "letter.asc", "-o", "letter.out"}},
        {"decrypt what was also for oneself", {"+batchmode", "to-id.asc", "-o", "to-id.out"}},
    });
    EXPECT_EQ(read_text(work_ + "/to-id.out"), read_text(work_ + "/letter"));
    fs::remove(work_ + "/letter.asc");
    all += run_all({
        {"clear-sign with the default key", {"+batchmode", "-sat", "+clearsig=on", "letter"}},
        {"sign and encrypt",
         {"+batchmode", "+encrypttoself=on", "-esa", "-o", "signed.asc", "letter", "User 0005", "-u",
          "user 0001"}},
        {"sign by key ID, detached",
         {"+batchmode", "-sb", "-o", "letter.sig", "letter", "-u", owner}},
        {"sign with a key that is not there",
         {"+batchmode", "-sa", "-o", "nokey.asc", "letter", "-u", "nobody"}},
        {"decrypt and check", {"+batchmode", "signed.asc", "-o", "signed.out"}},
        {"check a clear signature", {"+batchmode", "letter.asc", "-o", "clear.out"}},
        {"check a detached signature", {"+batchmode", "letter.sig", "letter"}},
    });
    EXPECT_EQ(read_text(work_ + "/signed.out"), read_text(work_ + "/letter"));

    // A message for another key only: PGP names who can read it; and a
    // clear signature whose text was changed.
    pgp({"+batchmode", "-ea", "-o", "other.asc", "letter", "User 0002"});
    std::string clear = read_text(work_ + "/letter.asc");
    clear.replace(clear.find("Monday"), 6, "Friday");
    write_text(work_ + "/changed.asc", clear);
    all += run_all({{"decrypt without the secret key", {"+batchmode", "other.asc", "-o", "x"}},
                    {"check a changed clear signature",
                     {"+batchmode", "changed.asc", "-o", "changed.out"}}});
    compare(all);
}

INSTANTIATE_TEST_SUITE_P(BenchRings, GoldenTest, ::testing::Values("ring100", "ring1000"));

}  // namespace
}  // namespace pgp_test
