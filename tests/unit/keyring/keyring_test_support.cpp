#include "keyring_test_support.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "keyring/key_lists.hpp"
#include "keyring/listing_layout.hpp"
#include "keyring/listing_parser.hpp"
#include "pgp/settings.hpp"

namespace keyring_test {

using namespace keyring;

std::vector<KeyRow> key_rows() {
    std::vector<KeyRow> rows;
    for (auto* e = first_entry<KeyEntry>(key_list()); e; e = next_entry(e))
        rows.push_back({e->number, e->key_id.str(), e->user_id.str(), e->email.str()});
    return rows;
}

std::vector<FingerprintRow> fingerprint_rows() {
    std::vector<FingerprintRow> rows;
    for (auto* e = first_entry<FingerprintEntry>(fingerprint_list()); e; e = next_entry(e))
        rows.push_back({e->key_id.str(), e->fingerprint.str()});
    return rows;
}

std::vector<TrustRow> trust_rows() {
    std::vector<TrustRow> rows;
    for (auto* e = first_entry<TrustEntry>(trust_list()); e; e = next_entry(e))
        rows.push_back({e->key_id.str(), e->trust.str(), e->validity.str(), e->user_name.str()});
    return rows;
}

std::vector<SignatureRow> signature_rows() {
    std::vector<SignatureRow> rows;
    for (auto* e = first_entry<SignatureEntry>(signature_list()); e; e = next_entry(e))
        rows.push_back({e->key_id.str(), e->signer_trust.str(), e->signer_name.str()});
    return rows;
}

void PrintTo(const KeyRow& r, std::ostream* os) {
    *os << "{" << r.number << ", \"" << r.key_id << "\", \"" << r.user_id << "\", \"" << r.email
        << "\"}";
}
void PrintTo(const FingerprintRow& r, std::ostream* os) {
    *os << "{\"" << r.key_id << "\", \"" << r.fingerprint << "\"}";
}
void PrintTo(const TrustRow& r, std::ostream* os) {
    *os << "{\"" << r.key_id << "\", \"" << r.trust << "\", \"" << r.validity << "\", \""
        << r.user_name << "\"}";
}
void PrintTo(const SignatureRow& r, std::ostream* os) {
    *os << "{\"" << r.key_id << "\", \"" << r.signer_trust << "\", \"" << r.signer_name << "\"}";
}

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VELKOR_SOURCE_DIR) + "/tests/unit/keyring/listings/" + name,
                     std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string with_crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

void KeyDataTest::SetUp() {
    HeadlessTest::SetUp();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velkor-keyring-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    pgp::settings() = pgp::Settings{};
    pgp::settings().pgp_dir = dir_;
    // The lists and the layout as a new run of the program finds them.
    free_key_lists();
    listing_layout() = ListingLayout{};
    long_key_ids() = false;
    longest_name() = 0;
}

void KeyDataTest::TearDown() {
    free_key_lists();
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
    pgp::settings() = pgp::Settings{};
    HeadlessTest::TearDown();
}

void KeyDataTest::write_file(const std::string& name, const std::string& text) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << text;
}

void KeyDataTest::write_listing(int n, const std::string& text) const {
    write_file("OUTPUT." + std::to_string(n), text);
}

bool KeyDataTest::exists(const std::string& name) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path(name), ignored));
}

void KeyDataTest::write_fixture_set(const std::string& set, bool crlf) const {
    const char* files[] = {"kv.txt", "kc.txt", "kvc.txt"};
    for (int n = 1; n <= 3; ++n) {
        const std::string text = fixture(set + "/" + files[n - 1]);
        write_listing(n, crlf ? with_crlf(text) : text);
    }
}

void KeyDataTest::push_keys(int n) {
    for (int i = 0; i < n; ++i)
        term().push_char(' ', 10);  // one at a time, so that each waits
}

}  // namespace keyring_test
