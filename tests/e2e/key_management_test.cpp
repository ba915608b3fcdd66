// Key management in a real terminal with our pgp on a small GnuPG ring
// (make-key-management-home.sh): the key browser shows what gpg's own data
// say of each key; every key operation, adding a key (F4) and another ring
// (F5) are carried out by the real program and their effect is checked
// with gpg; recipient selection reaches message composition with the
// marked names, and the message is encrypted to exactly their keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::Screen;

// What gpg says of one key.
struct GpgKey {
    // Cut from the 16-digit key ID of gpg's colon listing, to match the eight digits the browser
    // shows. Empty in the blank GpgKey that gpg_key returns for a key that is not on the ring.
    std::string key_id;  // the last eight digits
    // Taken from the first "fpr" record after "pub", so it is the primary key's. gpg_key looks
    // keys up by it.
    std::string fingerprint;
    std::string user_id;
    std::string owner_trust;  // as PGP words it
    // Comes from validity_word, which has no "ultimate": "complete" stands for both of gpg's
    // letters f and u.
    std::string validity;
    std::vector<std::string> signer_ids;  // the last eight digits of each signer
    bool disabled = false;
};

// Splits one record of gpg's colon listing. The indexes the callers use count from 0: f[0] record
// type, f[1] validity, f[4] key ID, f[8] owner trust, f[9] fingerprint or user ID, f[11]
// capabilities.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ':');)
        out.push_back(f);
    // Pads short records so that f[11] can be read on any line. The max keeps a record of more
    // than 13 fields whole.
    out.resize(std::max<std::size_t>(out.size(), 13));
    return out;
}

// Turns gpg's owner trust letter into PGP's word. A letter outside the table, or an empty field,
// gives "undefined".
std::string trust_word(const std::string& letter) {
    static const std::map<std::string, std::string> words = {{"u", "ultimate"},
                                                             {"f", "complete"},
                                                             {"m", "marginal"},
                                                             {"n", "untrusted"},
                                                             {"q", "unknown"}};
    const auto it = words.find(letter);
    return it == words.end() ? "undefined" : it->second;
}

std::string validity_word(const std::string& letter);

// The trust the check listing gives a signature: the signer's owner trust
// when the signer's key is itself fully valid, otherwise "undefined".
std::string signer_trust(const GpgKey& signer) {
    // The user's own key passes this test too, because validity_word turns gpg's "u" into
    // "complete". Its signatures therefore read "ultimate".
    return signer.validity == "complete" ? signer.owner_trust : "undefined";
}

// Differs from trust_word on "u": an ultimately valid key is worded "complete" here, while
// ultimate owner trust keeps its own word.
std::string validity_word(const std::string& letter) {
    if (letter == "f" || letter == "u") return "complete";
    if (letter == "m") return "marginal";
    if (letter == "n") return "untrusted";
    return "undefined";
}

// A v4 fingerprint as the listing shows it: ten groups of four.
std::string grouped(const std::string& hex) {
    // A wider gap marks the middle: 40 digits make ten groups, with eight single spaces and one
    // double space before digit 20, 50 characters in all. That is the width the browser test reads
    // from the panel.
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 4)
        out += (i == 0 ? "" : i == 20 ? "  " : " ") + hex.substr(i, 4);
    return out;
}

// The part before the address. A user ID without " <" comes back whole, since find then gives
// npos.
std::string name_of(const std::string& user_id) {
    return user_id.substr(0, user_id.find(" <"));
}

// The characters of a row from a column, ASCII as it stands and every
// other character as "#".
std::string ascii_at(const Screen& s, int col, int row, int length) {
    // Columns count from 1, and a length that runs past the right edge is cut there. Each cell
    // gives exactly one character, so an accented letter becomes a single "#" and the columns
    // after it stay in step.
    std::string out;
    for (int c = col; c < col + length && c <= Screen::columns; ++c) {
        const int code = s.at(c, row).cp437;
        out.push_back(code >= 32 && code < 127 ? static_cast<char>(code) : '#');
    }
    return out;
}

// Counts the places where the text begins. The signature test uses it to tell a newly asked
// question from the same one still standing higher on the screen.
std::size_t occurrences(const Screen& s, const std::string& text) {
    const std::string all = s.text();
    std::size_t n = 0;
    for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        ++n;
    return n;
}

// Strips spaces at both ends. A blank stretch of the screen gives "", which signature_rows takes
// for an empty row.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

// Each test gets its own temporary home with a ring made by gpg. The usual course is open_browser,
// highlight, operation, answer, after_pgp, then a look at the ring with gpg_key. The helpers that
// assert return early on failure without ending the test, so callers wrap them in
// ASSERT_NO_FATAL_FAILURE where going on would make no sense.
class KeyManagement : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!velkor_test::output_of({"gpg", "--version"})) GTEST_SKIP() << "gpg is not installed";
        // Short: the chosen paths are kept within 80 characters.
        std::string pattern = (fs::temp_directory_path() / "velkor-keys-XXXXXX").string();
        // mkdtemp writes the name it chose over the X's, so it needs the string's own buffer. root
        // is set only once the directory exists.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        const auto made = velkor_test::output_of(
            {std::string(VELKOR_SOURCE_DIR) + "/tests/e2e/make-key-management-home.sh", home()});
        ASSERT_TRUE(made) << "the key ring could not be made";
        // The script prints the four fingerprints in this order. Dora's key is not on the ring
        // yet; it lies in the home as dora.asc.
        std::istringstream(*made) >> anna >> bruno >> chidi >> dora;
        // A failed read leaves the later names empty, so a full last fingerprint shows that four
        // words were read.
        ASSERT_EQ(dora.size(), 40u) << *made;
    }
    // Runs after a skipped or failed SetUp as well. The agents are ended before the directories
    // go, because gpgconf finds each agent through its home.
    void TearDown() override {
        // The agents that gpg started for the homes.
        e2e::run({"gpgconf", "--homedir", home(), "--kill", "all"});
        if (fs::exists(root / "other"))
            e2e::run({"gpgconf", "--homedir", (root / "other").string(), "--kill", "all"});
        // root is still empty when SetUp skipped or mkdtemp failed.
        if (!root.empty()) fs::remove_all(root);
    }

    std::string home() const { return (root / "home").string(); }
    std::string ring() const { return home() + "/pubring.pgp"; }
    // Only builds the command line; the caller runs it. The "gnupg-ring:" prefix with
    // --no-default-keyring makes gpg work on this very ring file in the old ring format, and the
    // pgp trust model makes it work out validity from certifications and owner trust.
    std::vector<std::string> gpg(std::vector<std::string> args) const {
        std::vector<std::string> argv = {"gpg",           "--homedir",
                                         home(),          "--no-default-keyring",
                                         "--keyring",     "gnupg-ring:" + ring(),
                                         "--batch",       "--no-permission-warning",
                                         "--trust-model", "pgp"};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    // The keys of the ring as gpg lists them, in its order.
    std::vector<GpgKey> gpg_keys() const {
        // Runs gpg anew on each call, so a call made after an operation sees what that operation
        // wrote. If gpg fails, the list is empty.
        const auto listed = velkor_test::output_of(gpg({"--with-colons", "--list-sigs"}));
        std::vector<GpgKey> keys;
        if (!listed) return keys;
        std::istringstream in(*listed);
        // True from a "pub" record up to its first "sub". Records after "sub" describe the subkey,
        // and its binding signature would otherwise count as one more signer of the key.
        bool in_key = false;
        for (std::string line; std::getline(in, line);) {
            const auto f = fields(line);
            if (f[0] == "pub") {
                keys.emplace_back();
                // The key ID field has 16 digits; dropping the first eight leaves the short ID.
                keys.back().key_id = f[4].substr(8);
                keys.back().owner_trust = trust_word(f[8]);
                keys.back().validity = validity_word(f[1]);
                // A capital D among the capabilities is gpg's mark for a disabled key.
                keys.back().disabled = f[11].find('D') != std::string::npos;
                in_key = true;
            } else if (f[0] == "sub") {
                in_key = false;
            } else if (in_key && f[0] == "fpr" && keys.back().fingerprint.empty()) {
                // The emptiness check above keeps the first fingerprint, just as the next branch
                // keeps the first user ID.
                keys.back().fingerprint = f[9];
            } else if (in_key && f[0] == "uid" && keys.back().user_id.empty()) {
                keys.back().user_id = f[9];
            } else if (in_key && f[0] == "sig") {
                // The key's own signature is gathered along with those of others, so a key that
                // nobody else signed still has one signer.
                keys.back().signer_ids.push_back(f[4].substr(8));
            }
        }
        return keys;
    }
    // Gives a blank GpgKey when the fingerprint is not on the ring. The removal test relies on
    // that, and a comparison with a real key ID fails on it.
    GpgKey gpg_key(const std::string& fingerprint) const {
        for (const GpgKey& k : gpg_keys())
            if (k.fingerprint == fingerprint) return k;
        return {};
    }

    // Starts Velkor in the PGP home with our pgp first on PATH and opens the
    // key browser from the main menu.
    void open_browser() {
        const std::string pgp_dir = fs::path(e2e::build_path("pgp/pgp")).parent_path().string();
        // "env -C" makes the home the working directory, and the tests look there for the files
        // that key extraction writes. Our pgp's directory stands first on PATH so that it is found
        // before any installed one.
        ASSERT_TRUE(t.start({{"env", "-C", home(), e2e::build_path("src/velkor")},
                             {{"PGPPATH", home()}, {"PATH", pgp_dir + ":/usr/bin:/bin"}}}));
        // Each key is sent only once the screen it is meant for is up; sent earlier, it could go
        // to the screen before.
        ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
        t.send_keys({"Enter"});
        ASSERT_TRUE(main_menu_shown()) << t.capture().text();
        t.send_keys({"4"});
        ASSERT_TRUE(browser_shown()) << t.capture().text();
    }
    // Allows 30 seconds because PGP lists the whole ring between the title screen and the menu.
    bool main_menu_shown() { return t.wait_for_text(9, "Main Menu", 30000, 36); }
    bool browser_shown() { return t.wait_for_text(2, "F1 - Help", 30000, 33); }
    // Highlights the entry whose name begins with `name`'s initial (the
    // list's letter keys) and waits for its details.
    bool highlight(const std::string& name) {
        // Looks before it presses, since a letter key could move off an entry that is already
        // right. Entries may share an initial, so the letter is pressed up to five times. The name
        // starts at column 16, after "UserID: " at column 8.
        for (int tries = 0; tries < 5; ++tries) {
            if (details(16, 9, 64) == name) return true;
            t.send_keys({std::string(1, name[0])});
            // The result is not used: a wait that runs out only means another entry is
            // highlighted, and the next round presses again.
            t.wait_for_text(9, name, 1000, 16);
        }
        // Checks the effect of the fifth and last key press.
        return details(16, 9, 64) == name;
    }
    // F2 and an item of the key operations menu.
    void operation(char digit) {
        // Works on the highlighted key, so call highlight first. The digits used here: 1 removes
        // the key, 2 copies it to a file, 3 sets its trust, 4 certifies it, 5 removes signatures,
        // 6 disables or enables it.
        t.send_keys({"F2"});
        ASSERT_TRUE(t.wait_for_text(7, "Key Management", 5000, 33)) << t.capture().text();
        t.send_keys({std::string(1, digit)});
    }
    bool shows(const std::string& text, int timeout_ms = 20000) {
        return t.wait_for([&](const Screen& s) { return s.text().find(text) != std::string::npos; },
                          timeout_ms);
    }
    // Waits for PGP's question anywhere on the screen and answers it.
    void answer(const std::string& question, const std::string& reply) {
        // Matches the question anywhere on the screen, including a copy that was already answered.
        // For a question asked twice in one run of PGP, count the copies instead, as the signature
        // test does.
        ASSERT_TRUE(shows(question)) << question << "\n" << t.capture().text();
        t.send_text(reply);
        t.send_keys({"Enter"});
    }
    // Ends PGP's last screen and waits for the browser.
    void after_pgp() {
        // PGP has finished by the time this prompt stands, so what gpg is asked after this call
        // includes the operation's effect.
        ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
        t.send_keys({"Space"});
        ASSERT_TRUE(browser_shown()) << t.capture().text();
    }
    // The signature rows of the details panel: "signer | trust".
    std::set<std::string> signature_rows() {
        // Reads all five rows from one capture, so they belong to the same moment. The set drops
        // order and repeats: the tests compare who signed, not in which row.
        const Screen s = t.capture();
        std::set<std::string> rows;
        for (int row = 15; row <= 19; ++row) {
            const std::string signer = trimmed(ascii_at(s, 8, row, 44));
            if (!signer.empty()) rows.insert(signer + " | " + trimmed(ascii_at(s, 53, row, 27)));
        }
        return rows;
    }
    // Reads the screen as it is now, without waiting. Wait for the panel first, by highlight or
    // wait_for_text.
    std::string details(int col, int row, int length) {
        return trimmed(ascii_at(t.capture(), col, row, length));
    }
    // Must be called from the browser: Escape leads back to the menu, where 5 ends Velkor. The
    // terminal's modes must then be those from before the start.
    void quit() {
        t.send_keys({"Escape"});
        ASSERT_TRUE(main_menu_shown()) << t.capture().text();
        t.send_keys({"5"});
        EXPECT_EQ(t.exit_code(), 0) << t.capture().text();
        EXPECT_EQ(t.stty_after(), t.stty_before());
    }

    fs::path root;
    // 40 hex digits each. The end of a v4 fingerprint is the key ID, so substr(32) gives the short
    // eight digits and substr(24) the long sixteen.
    std::string anna, bruno, chidi, dora;  // fingerprints
    e2e::TmuxTerminal t;
};

TEST_F(KeyManagement, TheBrowserShowsWhatGpgSaysOfEachKey) {
    ASSERT_NO_FATAL_FAILURE(open_browser());
    const std::vector<GpgKey> keys = gpg_keys();
    ASSERT_EQ(keys.size(), 3u);
    // Filled for the whole ring before any key is compared, because a signer may stand later in
    // the ring than the key it signed.
    std::map<std::string, std::string> name_by_id, trust_by_id;
    for (const GpgKey& k : keys) {
        name_by_id[k.key_id] = name_of(k.user_id);
        trust_by_id[k.key_id] = signer_trust(k);
    }
    const Screen first = t.capture();
    EXPECT_EQ(first.at(33, 3).fg, 14);
    EXPECT_EQ(first.at(33, 3).bg, 1);
    EXPECT_EQ(first.at(2, 2).cp437, 16) << "the first entry is highlighted";
    // The list must keep gpg's order: key i stands in row 2 + i, so three keys fill rows 2 to 4.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const GpgKey& k = keys[i];
        const std::string name = name_of(k.user_id);
        EXPECT_EQ(details(5, 2 + static_cast<int>(i), static_cast<int>(name.size())), name)
            << "list entry " << i + 1;
        ASSERT_TRUE(highlight(name)) << t.capture().text();
        // The address without its brackets. For "A <a@b>", 7 characters with "<" at 2, this is
        // substr(3, 3), which is "a@b".
        EXPECT_EQ(
            details(16, 10, 37),
            k.user_id.substr(k.user_id.find('<') + 1, k.user_id.size() - k.user_id.find('<') - 2));
        EXPECT_EQ(details(61, 10, 8), k.key_id);
        EXPECT_EQ(details(21, 11, 50), grouped(k.fingerprint));
        // Each signer with the user's trust in that signer.
        std::set<std::string> expected;
        for (const std::string& id : k.signer_ids)
            expected.insert(name_by_id[id] + " | " + trust_by_id[id]);
        EXPECT_EQ(signature_rows(), expected) << name;
        // The user's own key has a line of its own in place of the personal trust line.
        if (name == "Anna Lindqvist") {
            EXPECT_EQ(details(3, 22, 77), "This is your key...") << "MyName is Anna";
        } else {
            EXPECT_EQ(details(3, 22, 77),
                      "Your personal trust of " + name + " is: " + k.owner_trust);
            EXPECT_EQ(details(3, 23, 77),
                      "PGP has determined the validity (trustworthiness) to be: " + k.validity);
        }
    }
    quit();
}

TEST_F(KeyManagement, F4AddsAKeyWhoseTrustIsSetAndWhichIsCertified) {
    ASSERT_NO_FATAL_FAILURE(open_browser());
    // F4, from a file: the chooser starts in the PGP home; "d" finds dora.asc.
    t.send_keys({"F4"});
    ASSERT_TRUE(shows("Paste a key block")) << t.capture().text();
    t.send_keys({"1"});
    ASSERT_TRUE(shows("Choose a PGP Key")) << t.capture().text();
    t.send_keys({"Tab", "d", "M-o"});
    // Declined here so that certifying can be tested by itself further down, with the key
    // operation.
    answer("Do you want to certify any of these keys yourself (y/N)?", "n");
    ASSERT_NO_FATAL_FAILURE(after_pgp());
    // A key missing from the ring would give an empty ID and fail here.
    EXPECT_EQ(gpg_key(dora).key_id, dora.substr(32)) << "the key is on the ring";
    // The new key is the fourth entry: the first three fill rows 2 to 4.
    ASSERT_TRUE(t.wait_for_text(5, "Dora Wexler", 2000, 5)) << t.capture().text();

    // Trust: "Usually" makes her a marginal introducer.
    ASSERT_TRUE(highlight("Dora Wexler")) << t.capture().text();
    ASSERT_NO_FATAL_FAILURE(operation('3'));
    answer("(1=I don't know. 2=No. 3=Usually. 4=Yes, always.) ?", "3");
    ASSERT_NO_FATAL_FAILURE(after_pgp());
    // Answer 3 reaches gpg as the letter "m", which trust_word turns into "marginal".
    EXPECT_EQ(gpg_key(dora).owner_trust, "marginal");
    ASSERT_TRUE(highlight("Dora Wexler")) << t.capture().text();
    EXPECT_EQ(details(3, 22, 77), "Your personal trust of Dora Wexler is: marginal");

    // Certify: signed by the user's own key (MyName, -u ANNA).
    ASSERT_NO_FATAL_FAILURE(operation('4'));
    answer("above user ID (y/N)?", "y");
    ASSERT_NO_FATAL_FAILURE(after_pgp());
    const GpgKey certified = gpg_key(dora);
    // signer_ids holds short IDs, so Anna's fingerprint is cut to its last eight digits.
    EXPECT_NE(std::find(certified.signer_ids.begin(), certified.signer_ids.end(), anna.substr(32)),
              certified.signer_ids.end())
        << "Anna's certification is on Dora's key";
    ASSERT_TRUE(highlight("Dora Wexler")) << t.capture().text();
    EXPECT_EQ(signature_rows().count("Anna Lindqvist | ultimate"), 1u) << t.capture().text();
    // One certification by an ultimately trusted key is enough for full validity. Dora's own owner
    // trust, set to marginal above, plays no part in it.
    EXPECT_EQ(details(3, 23, 77),
              "PGP has determined the validity (trustworthiness) to be: complete");
    quit();
}

TEST_F(KeyManagement, AKeyIsCopiedToAFileThatImportsAndThenRemoved) {
    // Imported with gpg before Velkor starts, so that the first listing already has Dora's key.
    ASSERT_EQ(e2e::run(gpg({"--import", home() + "/dora.asc"})), 0);
    ASSERT_NO_FATAL_FAILURE(open_browser());
    ASSERT_TRUE(highlight("Dora Wexler")) << t.capture().text();
    ASSERT_NO_FATAL_FAILURE(operation('2'));
    ASSERT_TRUE(t.wait_for_text(22, "File name to extract key to: ", 5000, 20))
        << t.capture().text();
    t.send_text("dora-out");
    t.send_keys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(after_pgp());
    // The browser is put back as it was.
    EXPECT_EQ(details(16, 9, 40), "Dora Wexler");
    // The name was typed without an extension; the file is expected with ".asc" added.
    const std::string copy = home() + "/dora-out.asc";
    ASSERT_TRUE(fs::exists(copy)) << t.capture().text();
    // A second, private home for gpg, apart from the ring under test. TearDown ends its agent when
    // this directory exists.
    const fs::path other = root / "other";
    fs::create_directories(other);
    fs::permissions(other, fs::perms::owner_all);
    // "show-only" makes gpg read and list the file's keys without storing them, which proves that
    // the copy can be imported.
    const auto imported = velkor_test::output_of(
        {"gpg", "--homedir", other.string(), "--batch", "--no-permission-warning", "--import",
         "--import-options", "show-only", "--with-colons", copy});
    ASSERT_TRUE(imported);
    EXPECT_NE(imported->find(dora), std::string::npos) << *imported;

    ASSERT_NO_FATAL_FAILURE(operation('1'));
    answer("Are you sure you want this key removed (y/N)?", "y");
    ASSERT_NO_FATAL_FAILURE(after_pgp());
    EXPECT_EQ(gpg_keys().size(), 3u);
    EXPECT_TRUE(gpg_key(dora).fingerprint.empty()) << "the key is gone";
    // When all is well this takes the full half second, since it waits for a text that must not
    // appear.
    EXPECT_FALSE(t.wait_for_text(5, "Dora Wexler", 500, 5)) << t.capture().text();
    quit();
}

// A user ID that gpg holds in UTF-8 shows as its characters, and a key
// operation on it names the key with the user ID's own bytes.
TEST_F(KeyManagement, AUtf8UserIdShowsAsItsCharactersAndItsKeyIsCopied) {
    const fs::path other = root / "other";
    fs::create_directories(other);
    fs::permissions(other, fs::perms::owner_all);
    // Options for a separate home where the new key pair is made. Loopback pinentry keeps gpg from
    // opening a pass phrase prompt of its own, which would hang the test.
    const std::vector<std::string> d = {"gpg",
                                        "--homedir",
                                        other.string(),
                                        "--batch",
                                        "--no-permission-warning",
                                        "--display-charset",
                                        "utf-8",
                                        "--pinentry-mode",
                                        "loopback",
                                        "--passphrase",
                                        ""};
    const auto with = [&d](std::vector<std::string> args) {
        std::vector<std::string> argv = d;
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    };
    // The literal is split after \x89 because the "d" that follows is a hex digit and would be
    // read as part of the escape. \xA8 needs no split, as "v" is not one.
    const std::string uid =
        "\xC3\x89"
        "douard Lef\xC3\xA8vre <edouard@example.fr>";
    ASSERT_EQ(e2e::run(with({"--quick-generate-key", uid, "rsa1024", "sign,cert,encr", "never"})),
              0);
    const std::string key_file = (root / "edouard.asc").string();
    // Only the public key is exported, so the ring under test never gets the secret half.
    ASSERT_EQ(e2e::run(with({"--armor", "--output", key_file, "--export", "edouard@example.fr"})),
              0);
    ASSERT_EQ(e2e::run(gpg({"--import", key_file})), 0);
    // The import puts the new key at the end of the ring. The next check on the user ID makes sure
    // that this is the right one.
    const GpgKey edouard = gpg_keys().back();
    ASSERT_EQ(edouard.user_id, uid);

    ASSERT_NO_FATAL_FAILURE(open_browser());
    ASSERT_TRUE(t.wait_for_text(5, "douard Lef", 20000, 6)) << t.capture().text();
    // É and è as their CP437 cells, one each.
    EXPECT_EQ(t.cell(5, 5).cp437, 144);
    // One cell for each character: É at column 5, "douard Lef" in 6 to 15, è at 16 and "vre" from
    // 17. Two cells for a UTF-8 pair would shift everything after it.
    EXPECT_EQ(t.cell(16, 5).cp437, 138);
    EXPECT_EQ(details(17, 5, 4), "vre");
    // End goes to the last entry. highlight would not do here: it types the name's first byte and
    // compares with text in which É reads as "#".
    t.send_keys({"End"});
    ASSERT_TRUE(t.wait_for_text(9, "douard Lef", 5000, 17)) << t.capture().text();
    EXPECT_EQ(t.cell(16, 9).cp437, 144);
    EXPECT_EQ(details(16, 9, 40), "#douard Lef#vre");
    EXPECT_EQ(details(61, 10, 8), edouard.key_id);

    ASSERT_NO_FATAL_FAILURE(operation('2'));
    ASSERT_TRUE(t.wait_for_text(22, "File name to extract key to: ", 5000, 20))
        << t.capture().text();
    t.send_text("ed-out");
    t.send_keys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(after_pgp());
    const std::string copy = home() + "/ed-out.asc";
    ASSERT_TRUE(fs::exists(copy)) << t.capture().text();
    const auto imported = velkor_test::output_of(
        {"gpg", "--homedir", other.string(), "--batch", "--no-permission-warning", "--import",
         "--import-options", "show-only", "--with-colons", copy});
    ASSERT_TRUE(imported);
    EXPECT_NE(imported->find(edouard.fingerprint), std::string::npos) << *imported;
    quit();
}

TEST_F(KeyManagement, SignaturesAreRemovedAndAKeyDisabledAndEnabledAgain) {
    ASSERT_NO_FATAL_FAILURE(open_browser());
    // Bruno's key carries his own signature and Anna's; Anna's goes.
    ASSERT_TRUE(highlight("Bruno Marek")) << t.capture().text();
    ASSERT_NO_FATAL_FAILURE(operation('5'));
    const std::string question = "Remove this signature (y/N)?";
    // Two rounds, one for each signature. The first question stays on the screen, so the second
    // round waits until two copies are shown.
    for (std::size_t asked = 1; asked <= 2; ++asked) {
        // The question stands under the line of the signature it offers.
        ASSERT_TRUE(
            t.wait_for([&](const Screen& s) { return occurrences(s, question) == asked; }, 20000))
            << t.capture().text();
        const Screen s = t.capture();
        // Searches from the bottom up to find the newest question, not the one already answered
        // above it.
        int row = 25;
        while (row > 2 && s.row_text(row).find(question) == std::string::npos)
            --row;
        const bool annas = s.row_text(row - 1).find("Anna Lindqvist") != std::string::npos;
        t.send_text(annas ? "y" : "n");
        t.send_keys({"Enter"});
    }
    ASSERT_NO_FATAL_FAILURE(after_pgp());
    const GpgKey stripped = gpg_key(bruno);
    // Exactly Bruno's own signature is left: a wrong answer in either round would show here.
    EXPECT_EQ(stripped.signer_ids, std::vector<std::string>{bruno.substr(32)});
    ASSERT_TRUE(highlight("Bruno Marek")) << t.capture().text();
    // The expected trust is worked out from what gpg says after the removal, because losing Anna's
    // certification can change the validity of Bruno's key and with it the word shown.
    EXPECT_EQ(signature_rows(), std::set<std::string>{"Bruno Marek | " + signer_trust(stripped)});

    // Chidi's key: not revoked, but disabled, which the browser shows at once
    // on the same key (and its mark in the list).
    ASSERT_TRUE(highlight("Chidi Okafor")) << t.capture().text();
    ASSERT_NO_FATAL_FAILURE(operation('6'));
    answer("secret key compromise certificate", "n");  // no revocation
    answer("Disable this key (y/N)?", "y");
    ASSERT_NO_FATAL_FAILURE(after_pgp());
    EXPECT_TRUE(gpg_key(chidi).disabled);
    ASSERT_TRUE(t.wait_for_text(12, "Key is disabled.", 5000, 8)) << t.capture().text();
    EXPECT_EQ(details(16, 9, 40), "Chidi Okafor");
    // Chidi's key is the third entry, in row 4; column 4 holds the mark in front of the name.
    EXPECT_EQ(t.cell(4, 4).cp437, 'D') << t.capture().text();
    ASSERT_NO_FATAL_FAILURE(operation('6'));
    // The revocation question comes first again, although the key is now disabled.
    answer("secret key compromise certificate", "n");
    answer("Do you want to enable this key again (y/N)?", "y");
    ASSERT_NO_FATAL_FAILURE(after_pgp());
    EXPECT_FALSE(gpg_key(chidi).disabled);
    ASSERT_TRUE(t.wait_for_text(9, "Chidi Okafor", 5000, 16)) << t.capture().text();
    // The place where "Key is disabled." stood is blank again.
    EXPECT_EQ(details(8, 12, 40), "");
    quit();
}

TEST_F(KeyManagement, F5ShowsAnotherRingForTheRestOfTheRun) {
    ASSERT_NO_FATAL_FAILURE(open_browser());
    t.send_keys({"F5"});
    ASSERT_TRUE(shows("Choose a PGP Key Ring File")) << t.capture().text();
    t.send_keys({"Tab", "s", "M-o"});
    ASSERT_TRUE(browser_shown()) << t.capture().text();
    ASSERT_TRUE(t.wait_for_text(2, "Bruno Marek", 20000, 5)) << t.capture().text();
    // CP437 192 is the lower left corner of a frame. In row 3 it closes the list right under its
    // first entry.
    EXPECT_EQ(t.cell(1, 3).cp437, 192) << "one key only";
    EXPECT_EQ(details(16, 9, 40), "Bruno Marek");
    t.send_keys({"Escape"});
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    // Opens the browser a second time to show that the chosen ring outlasts a return to the menu.
    t.send_keys({"4"});
    ASSERT_TRUE(t.wait_for_text(2, "Bruno Marek", 20000, 5)) << t.capture().text();
    EXPECT_EQ(t.cell(1, 3).cp437, 192);
    quit();
}

// Item 1 with the last and the first key marked: composition gets both
// names, and PGP encrypts to exactly those two keys.
TEST_F(KeyManagement, RecipientSelectionReachesCompositionWithTheMarkedNames) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Velkor starts.
    std::ofstream(home() + "/letter.txt") << "See you at noon.\n";
    const std::string pgp_dir = fs::path(e2e::build_path("pgp/pgp")).parent_path().string();
    ASSERT_TRUE(t.start({{"env", "-C", home(), e2e::build_path("src/velkor")},
                         {{"PGPPATH", home()}, {"PATH", pgp_dir + ":/usr/bin:/bin"}}}));
    ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    t.send_keys({"1"});
    ASSERT_TRUE(t.wait_for_text(9, "Choose Recipients:", 5000, 26)) << t.capture().text();
    // Every key is offered, the last one too.
    EXPECT_TRUE(t.wait_for_text(13, "Chidi Okafor", 1000, 30)) << t.capture().text();
    // Marks the last key first and then the first one, leaving Bruno's between them unmarked.
    t.send_keys({"End", "Space", "Home", "Space", "Enter"});
    ASSERT_TRUE(shows("Create a New Message? ", 5000)) << t.capture().text();
    // An existing file, through the editor unchanged, encrypted with no option.
    t.send_keys({"n"});
    ASSERT_TRUE(shows(" Choose a text file ", 5000)) << t.capture().text();
    t.send_keys({"Tab"});
    t.send_text("l");
    t.send_keys({"M-o"});
    ASSERT_TRUE(shows("See you at noon.", 5000)) << t.capture().text();
    t.send_keys({"Escape"});
    ASSERT_TRUE(shows("Save and encrypt this message? ", 5000)) << t.capture().text();
    t.send_keys({"y"});
    ASSERT_TRUE(shows("Encryption Options", 5000)) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    t.send_keys({"x"});
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    t.send_keys({"5"});
    EXPECT_EQ(t.exit_code(), 0) << t.capture().text();
    EXPECT_EQ(t.stty_after(), t.stty_before());

    // The message's packet list names the key each session key was encrypted to, so the recipients
    // are read from the file itself and not from the screen.
    const auto packets =
        velkor_test::output_of(gpg({"--list-packets", home() + "/letter.txt.asc"}));
    ASSERT_TRUE(packets) << "no encrypted message";
    std::set<std::string> recipients;
    std::istringstream lines(*packets);
    // Takes the 16 digits after "keyid ", which is six characters long, from the public-key
    // packets alone.
    for (std::string line; std::getline(lines, line);)
        if (const auto at = line.find("keyid ");
            line.find(":pubkey enc packet:") == 0 && at != std::string::npos)
            recipients.insert(line.substr(at + 6, 16));
    // Equal sets mean that neither marked key is missing and that no other key, such as Bruno's,
    // was added.
    EXPECT_EQ(recipients, (std::set<std::string>{anna.substr(24), chidi.substr(24)})) << *packets;
}

}  // namespace
