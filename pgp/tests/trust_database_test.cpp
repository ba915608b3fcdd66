// gpg's trust database as pgp reads it for -kc's trust table: what it finds
// in a database built the way gpg builds one, the databases it leaves to
// gpg (gpg would build them again first, or stop on them), and -kc's bytes
// with the trust from the database against the same listing with the trust
// from gpg's own listing in the user's home.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ring/trust_database.hpp"
#include "ring_fixture.hpp"

namespace pgp_test {
namespace {

namespace fs = std::filesystem;
using pgp26::Fingerprint;
using pgp26::NameHash;
using pgp26::TrustDatabase;

constexpr std::int64_t now = 1700000000;

// A trust database of records of 40 bytes, as gpg's tdbio writes them.
class DatabaseBytes {
  public:
    DatabaseBytes() {
        record(1);  // the version record: "gpg", version 3, pgp's numbers, model 1
        put(0, 1, {'g', 'p', 'g', 3, 2, 1, 4, 1, 2});
        put32(0, 36, 1);  // the hash table from record 1, 29 records
        for (int i = 0; i < 29; ++i)
            record(10);
    }
    std::uint32_t record(std::uint8_t type) {
        bytes.append(40, '\0');
        bytes[bytes.size() - 40] = static_cast<char>(type);
        return static_cast<std::uint32_t>(bytes.size() / 40 - 1);
    }
    void put(std::uint32_t rec, std::size_t at, std::initializer_list<int> values) {
        for (int v : values)
            bytes[rec * 40 + at++] = static_cast<char>(v);
    }
    void put32(std::uint32_t rec, std::size_t at, std::uint32_t v) {
        put(rec, at, {int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)});
    }
    // The table's item for the fingerprint's first byte.
    void set_item(unsigned first, std::uint32_t item) {
        put32(1 + first / 9, 2 + 4 * (first % 9u), item);
    }
    std::uint32_t trust(const Fingerprint& f, int owner, int min_owner = 0) {
        const std::uint32_t r = record(12);
        for (std::size_t i = 0; i < 20; ++i)
            bytes[r * 40 + 2 + i] = static_cast<char>(f[i]);
        put(r, 22, {owner, 0, min_owner});
        return r;
    }
    std::uint32_t valid(std::uint32_t trust_record, const NameHash& h, int validity) {
        const std::uint32_t r = record(13);
        for (std::size_t i = 0; i < 20; ++i)
            bytes[r * 40 + 2 + i] = static_cast<char>(h[i]);
        put(r, 22, {validity});
        put32(r, 23, first_valid(trust_record));  // in front of the list
        put32(trust_record, 26, r);
        return r;
    }
    std::uint32_t first_valid(std::uint32_t trust_record) const {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | std::uint32_t{static_cast<unsigned char>(bytes[trust_record * 40u + 26 + i])};
        return v;
    }
    std::string bytes;
};

Fingerprint fpr(std::uint8_t first, std::uint8_t last) {
    Fingerprint f{};
    f[0] = first;
    f[19] = last;
    return f;
}

std::optional<TrustDatabase> parsed(const DatabaseBytes& db) {
    return TrustDatabase::parse(db.bytes, {}, now);
}

TEST(TrustDatabase, FindsKeysThroughTheHashTableAsGpgDoes) {
    DatabaseBytes db;
    // One key right in the table, two in a list under the same first byte,
    // one in a table a level deeper.
    const Fingerprint alone = fpr(0x11, 1), listed1 = fpr(0x22, 1), listed2 = fpr(0x22, 2),
                      deeper = fpr(0x33, 7);
    const std::uint32_t t_alone = db.trust(alone, 6);
    db.set_item(0x11, t_alone);
    const std::uint32_t list = db.record(11);
    const std::uint32_t t1 = db.trust(listed1, 4), t2 = db.trust(listed2, 3 | 128, 5);
    db.put32(list, 6, t1);
    db.put32(list, 10, t2);
    db.set_item(0x22, list);
    const std::uint32_t table = db.record(10);
    for (int i = 0; i < 28; ++i)
        db.record(10);
    db.set_item(0x33, table);
    db.put32(table, 2, db.trust(deeper, 5));  // second byte 0: the table's first item
    const NameHash anna = pgp26::name_hash("Anna"), work = pgp26::name_hash("Anna at work");
    db.valid(t_alone, anna, 6);
    db.valid(t1, anna, 4);
    db.valid(t1, work, 5);

    auto found = parsed(db);
    ASSERT_TRUE(found);
    bool ok = true;
    auto a = found->find(alone, ok);
    ASSERT_TRUE(a && ok);
    const auto t = pgp26::listed_trust(&*a, '-', {{'-', anna}, {'r', work}});
    EXPECT_EQ(t.validity, 'u');
    EXPECT_EQ(t.owner_trust, 'u');
    EXPECT_EQ(t.user_ids, "ur");  // an ultimately valid key's user IDs, unless revoked

    auto b = found->find(listed1, ok);
    ASSERT_TRUE(b && ok);
    const auto tb = pgp26::listed_trust(&*b, '-', {{'-', work}, {'-', anna}, {'e', anna}});
    EXPECT_EQ(tb.validity, 'f');  // the best of its user IDs
    EXPECT_EQ(tb.owner_trust, 'm');
    EXPECT_EQ(tb.user_ids, "fme");
    EXPECT_EQ(pgp26::listed_trust(&*b, 'r', {}).validity, 'r');  // the key's state first

    // Disabled (128) with trust never, raised to full by a trust signature;
    // no user ID validated.
    auto c = found->find(listed2, ok);
    ASSERT_TRUE(c && ok);
    const auto tc = pgp26::listed_trust(&*c, '-', {{'-', anna}});
    EXPECT_EQ(tc.owner_trust, 'f');
    EXPECT_EQ(tc.validity, '-');
    EXPECT_EQ(tc.user_ids, "-");

    EXPECT_TRUE(found->find(deeper, ok));
    EXPECT_FALSE(found->find(fpr(0x22, 3), ok));  // not there: gpg's "unknown"
    EXPECT_FALSE(found->find(fpr(0x44, 0), ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(pgp26::listed_trust(nullptr, '-', {{'-', anna}}).user_ids, "-");

    // A record in the table under another first byte is one gpg never finds.
    db.set_item(0x55, db.trust(fpr(0x56, 0), 5));
    found = parsed(db);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->find(fpr(0x56, 0), ok));
}

TEST(TrustDatabase, LeavesToGpgWhatGpgWouldBuildAgainOrStopOn) {
    DatabaseBytes good;
    const std::uint32_t t = good.trust(fpr(0x11, 1), 5);
    good.set_item(0x11, t);
    ASSERT_TRUE(parsed(good));
    const struct {
        const char* what;
        void (*change)(DatabaseBytes&, std::uint32_t trust_record);
    } cases[] = {
        {"a check is due", [](DatabaseBytes& d, std::uint32_t) { d.put32(0, 16, now - 1); }},
        {"other marginals", [](DatabaseBytes& d, std::uint32_t) { d.put(0, 5, {3}); }},
        {"another trust model", [](DatabaseBytes& d, std::uint32_t) { d.put(0, 8, {0}); }},
        {"another certification level", [](DatabaseBytes& d, std::uint32_t) { d.put(0, 9, {1}); }},
        {"not gpg's", [](DatabaseBytes& d, std::uint32_t) { d.put(0, 1, {'x'}); }},
        {"another version", [](DatabaseBytes& d, std::uint32_t) { d.put(0, 4, {2}); }},
        {"cut short", [](DatabaseBytes& d, std::uint32_t) { d.bytes.pop_back(); }},
        {"no hash table", [](DatabaseBytes& d, std::uint32_t) { d.put32(0, 36, 0); }},
        {"an item past the end", [](DatabaseBytes& d, std::uint32_t) { d.set_item(0x12, 999); }},
        {"a record of no known type",
         [](DatabaseBytes& d, std::uint32_t r) { d.put(r, 0, {99}); }},
        {"a second version record", [](DatabaseBytes& d, std::uint32_t r) { d.put(r, 0, {1}); }},
        {"a list that runs in a circle",
         [](DatabaseBytes& d, std::uint32_t) {
             const std::uint32_t list = d.record(11);
             d.put32(list, 2, list);
             d.set_item(0x12, list);
         }},
        {"tables that lead to each other",
         [](DatabaseBytes& d, std::uint32_t) { d.set_item(0x12, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DatabaseBytes db = good;
        c.change(db, t);
        EXPECT_FALSE(parsed(db));
    }
    // A key whose list of validities is broken or runs in a circle.
    for (int broken : {0, 1}) {
        DatabaseBytes db = good;
        const std::uint32_t v = db.valid(t, pgp26::name_hash("x"), 5);
        if (broken == 0)
            db.put(v, 0, {12});
        else
            db.put32(v, 23, v);
        auto found = parsed(db);
        ASSERT_TRUE(found);
        bool ok = true;
        EXPECT_FALSE(found->find(fpr(0x11, 1), ok));
        EXPECT_FALSE(ok);
    }
}

// -kc on the fixture ring with more cases for the trust table, a fake gpg
// on the PATH noting each call.
class TrustFromDatabase : public ::testing::Test {
  protected:
    void SetUp() override {
        home = fixture_copy(dir);
        std::string search = std::getenv("PATH");
        std::string real;
        for (std::size_t from = 0; real.empty() && from <= search.size();) {
            const std::size_t to = std::min(search.find(':', from), search.size());
            const std::string candidate = search.substr(from, to - from) + "/gpg";
            if (::access(candidate.c_str(), X_OK) == 0) real = candidate;
            from = to + 1;
        }
        ASSERT_FALSE(real.empty());
        const std::string bin = dir / "bin";
        fs::create_directory(bin);
        log = dir / "gpg-calls";
        std::ofstream(bin + "/gpg") << "#!/bin/sh\necho \"$*\" >> '" << log << "'\nexec " << real
                                    << " \"$@\"\n";
        fs::permissions(bin + "/gpg", fs::perms::owner_all);
        path = bin + ":" + search;
    }
    void TearDown() override { kill_agent(home); }

    // The -kc listing, and whether gpg listed the trust itself.
    std::pair<PgpRun, bool> check() {
        fs::remove(log);
        PgpRun r = run_pgp(home, {"-kc", "*", "pubring.pgp"}, "", "", {{"PATH", path}});
        bool trust_listing = false;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            if (line.find("--list-keys") != std::string::npos &&
                line.find("--fast-list-mode") == std::string::npos)
                trust_listing = true;
        }
        return {r, trust_listing};
    }
    void gpg_must(const std::vector<std::string>& args) {
        const pgp26::GpgResult r = gpg(home, args);
        ASSERT_TRUE(r.ok()) << r.err;
    }

    TempDir dir;
    std::string home, log, path;
};

TEST_F(TrustFromDatabase, GivesTheBytesOfGpgsOwnTrustListing) {
    const std::string anna = ring_fixture().fprs.at("A"), gus = ring_fixture().fprs.at("G");
    // A key with a user ID that gpg lists with an escape (a backspace),
    // which Anna certifies, and one she does not; a revoked user ID; an
    // expired key; a key of ultimate trust without a secret part here.
    const std::string jo = "Jo\bOne <jo@example.org>";
    gpg_must({"--quick-generate-key", jo, "ed25519", "sign,cert", "never"});
    const std::string jo_fpr = fingerprint_of(home, "jo@example.org");
    gpg_must({"--quick-add-uid", jo_fpr, "Jo Two <jo2@example.org>"});
    gpg_must({"-u", anna, "--quick-sign-key", jo_fpr, jo});
    gpg_must({"--quick-add-uid", anna, "Anna Old <anna@old.example>"});
    gpg_must({"--quick-revoke-uid", anna, "Anna Old <anna@old.example>"});
    gpg_must({"--faked-system-time", "20200102T120000!", "--quick-generate-key",
              "Ian Gone <ian@example.org>", "ed25519", "sign,cert", "2020-06-01"});
    ASSERT_TRUE(gpg(home, {"--import-ownertrust"}, gus + ":6:\n" + jo_fpr + ":4:\n").ok());
    gpg_must({"--check-trustdb"});

    auto [fast, listed_by_gpg] = check();
    ASSERT_EQ(fast.exit_code, 0) << fast.err;
    EXPECT_FALSE(listed_by_gpg);
    EXPECT_NE(fast.out.find("marginal  undefined Jo Two"), std::string::npos) << fast.out;
    EXPECT_NE(fast.out.find("complete   Jo\\bOne"), std::string::npos) << fast.out;
    EXPECT_NE(fast.out.find("* " + ring_fixture().ids.at("A") + " ultimate"), std::string::npos);
    EXPECT_NE(fast.out.find("  " + ring_fixture().ids.at("G") + " ultimate"), std::string::npos);

    // Options that change how gpg uses the database, and a database gpg
    // builds again first: gpg's own listing, the same bytes.
    std::ofstream(home + "/gpg.conf") << "min-cert-level 2\n";
    auto [by_gpg, listed] = check();
    EXPECT_TRUE(listed);
    EXPECT_EQ(by_gpg.out, fast.out);
    fs::remove(home + "/gpg.conf");

    std::fstream db(home + "/trustdb.gpg", std::ios::in | std::ios::out | std::ios::binary);
    db.seekp(16);
    db.write("\0\0\0\1", 4);  // the next check long due
    db.close();
    auto [stale, relisted] = check();
    EXPECT_TRUE(relisted);
    EXPECT_EQ(stale.out, fast.out);
    EXPECT_FALSE(check().second);  // gpg has built it again
}

}  // namespace
}  // namespace pgp_test
