/*
 * Gives each message test a fresh temporary directory of PGP homes and drives Velkor on it by
 * keystrokes. SetUp has a script fill root, then adds settings to the owner's config.txt; start
 * launches the program on that home, and the other helpers send keys or wait for text. Results are
 * checked from outside by running gpg in a recipient's home, and TearDown stops the GnuPG daemons
 * before it deletes root.
 */
#include "message_homes.hpp"

#include <cstdlib>

namespace e2e {

namespace fs = std::filesystem;

void MessageHomes::SetUp() {
    // Short: the paths shown in the file chooser stay readable.
    std::string pattern = (fs::temp_directory_path() / "velkor-msg-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the writable buffer, and root
    // may be set only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    ASSERT_EQ(run({std::string(VELKOR_SOURCE_DIR) + "/tests/e2e/make-message-homes.sh",
                   root.string()}),
              0);
    fs::create_directories(messages());
    configure("MyName = \"Olga Owner\"");
    // So that Olga can read what she sent, as PGP users set it.
    configure("EncryptToSelf = on");
    configure("VelkorMessageDir = \"" + messages().string() + "\"");
}

void MessageHomes::TearDown() {
    // An agent started by gpg outlives it and keeps using its home, so each home's daemons go
    // before the directories do.
    for (const fs::path& home : {owner(), anna(), bruno()})
        run({"gpgconf", "--homedir", home.string(), "--kill", "all"});
    fs::remove_all(root);
}

void MessageHomes::configure(const std::string& line) const {
    std::ofstream(owner() / "config.txt", std::ios::app) << line << "\n";
}

void MessageHomes::start(std::vector<std::string> args,
                         std::vector<std::pair<std::string, std::string>> more_env) {
    // The built pgp's directory stands first in PATH and so wins over a pgp installed in the
    // system directories.
    const std::string pgp_dir = fs::path(build_path("pgp/pgp")).parent_path().string();
    std::vector<std::pair<std::string, std::string>> env = {
        {"PGPPATH", owner().string()}, {"PATH", pgp_dir + ":/usr/bin:/bin"}};
    env.insert(env.end(), more_env.begin(), more_env.end());
    // With exactly one argument start returns right after the launch, and the caller must wait for
    // the first screen itself.
    const bool one_file = args.size() == 1;
    std::vector<std::string> command{build_path("src/velkor")};
    command.insert(command.end(), args.begin(), args.end());
    ASSERT_TRUE(t.start({command, env}));
    if (one_file) return;
    ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
}

bool MessageHomes::shows(const std::string& text, int timeout_ms) {
    return t.wait_for(
        [&](const Screen& s) { return s.flowing_text().find(text) != std::string::npos; },
        timeout_ms);
}

void MessageHomes::choose_file(const std::string& first_letters) {
    t.send_keys({"Tab"});
    t.send_text(first_letters);
    t.send_keys({"M-o"});
}

void MessageHomes::quit() {
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    t.send_keys({"5"});
    EXPECT_EQ(t.exit_code(), 0) << t.capture().text();
    EXPECT_EQ(t.stty_after(), t.stty_before());
}

bool MessageHomes::recipient_decrypts(const fs::path& home, const fs::path& file,
                                      const fs::path& out, bool signed_by_owner) {
    const fs::path status = root / "gpg-status";
    const int code = run({"gpg", "--homedir", home.string(), "--batch", "--yes", "--quiet",
                          "--status-file", status.string(), "-o", out.string(), "-d",
                          file.string()});
    run({"gpgconf", "--homedir", home.string(), "--kill", "gpg-agent"});
    if (code != 0) return false;
    if (!signed_by_owner) return true;
    // The exit code speaks only for decryption; the signature is read from the status lines, where
    // GOODSIG and the owner's name must both appear.
    return read_file(status).find("GOODSIG") != std::string::npos &&
           read_file(status).find("Olga Owner") != std::string::npos;
}

}  // namespace e2e
