// Installing Velkor: `make install`'s step (cmake --install, stripped, with
// DESTDIR, under both pgp names) and `make uninstall`'s; the Debian package
// made by CPack, its file list and dependencies read by dpkg-deb, and the
// package unpacked into a temporary root (dpkg -x), whose velkor and pgp
// then run: the version, the self-check, a key listing, and Velkor in a
// real terminal with the installed pgp, to its main menu and back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;

// Every regular file below root, as a path relative to it, sorted.
std::vector<std::string> files_below(const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory()) found.push_back(fs::relative(entry.path(), root).string());
    std::sort(found.begin(), found.end());
    return found;
}

// The files installed under a prefix, with pgp under `pgp_name`.
std::vector<std::string> installed_files(const std::string& pgp_name) {
    std::vector<std::string> files = {"bin/velkor",
                                      "bin/" + pgp_name,
                                      "share/doc/velkor/README.md",
                                      "share/doc/velkor/pgp/README-messages.md",
                                      "share/doc/velkor/pgp/README.md",
                                      "share/man/man1/" + pgp_name + ".1",
                                      "share/man/man1/velkor.1"};
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<std::string> run(const std::vector<std::string>& argv) {
    return velkor_test::output_of(argv);
}

class Installing : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/velkor-install-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        if (fs::exists(home()))
            e2e::run({"gpgconf", "--homedir", home().string(), "--kill", "all"});
        fs::remove_all(dir);
    }
    fs::path home() const { return dir / "pgp-home"; }

    // A small ring of three keys in home() (Anna, Bruno, Chidi).
    void make_ring() const {
        ASSERT_TRUE(run({std::string(VELKOR_SOURCE_DIR) + "/tests/unit/keyring/make-small-ring.sh",
                         home().string()}));
    }
    // velkor crc, --version and pgp -kv of the programs in `bin`.
    void expect_programs_run(const fs::path& bin, const std::string& pgp_name) const {
        const auto version = run({(bin / "velkor").string(), "--version"});
        ASSERT_TRUE(version);
        EXPECT_EQ(version->rfind("Velkor 3.2a", 0), 0U) << *version;
        const auto crc = run({(bin / "velkor").string(), "crc"});
        ASSERT_TRUE(crc) << "the installed velkor fails its self-check";
        EXPECT_NE(crc->find("intact"), std::string::npos) << *crc;
        const auto listing =
            run({"/usr/bin/env", "PGPPATH=" + home().string(), (bin / pgp_name).string(), "-kv"});
        ASSERT_TRUE(listing) << "pgp -kv failed";
        EXPECT_NE(listing->find("Anna Lindqvist <anna@example.org>"), std::string::npos)
            << *listing;
        EXPECT_NE(listing->find("3 matching keys found."), std::string::npos) << *listing;
    }

    fs::path dir;
};

TEST_F(Installing, MakeInstallAndUninstallUnderBothNamesOfPgp) {
    ASSERT_NO_FATAL_FAILURE(make_ring());
    for (const std::string pgp_name : {"pgp", "velkor-pgp"}) {
        const fs::path root = dir / ("root-" + pgp_name);
        const auto installed =
            run({"/usr/bin/env", "DESTDIR=" + root.string(), "VELKOR_PGP_NAME=" + pgp_name, "cmake",
                 "--install", VELKOR_BINARY_DIR, "--prefix", "/usr/local", "--strip"});
        ASSERT_TRUE(installed) << pgp_name;
        EXPECT_EQ(files_below(root / "usr/local"), installed_files(pgp_name));
        expect_programs_run(root / "usr/local/bin", pgp_name);

        // The file that is not ours stays; every one of ours goes.
        fs::create_directories(root / "usr/local/share/doc/other");
        e2e::run({"cp", "/dev/null", (root / "usr/local/share/doc/other/x").string()});
        ASSERT_TRUE(run({"/usr/bin/env", "DESTDIR=" + root.string(), "VELKOR_PGP_NAME=" + pgp_name,
                         "cmake", "-DPREFIX=/usr/local", "-P",
                         std::string(VELKOR_SOURCE_DIR) + "/cmake/uninstall.cmake"}));
        EXPECT_EQ(files_below(root / "usr/local"), std::vector<std::string>{"share/doc/other/x"});
        EXPECT_FALSE(fs::exists(root / "usr/local/share/doc/velkor"));
    }
}

TEST_F(Installing, ANameOfPgpThatIsNoFileNameInstallsNothing) {
    const fs::path root = dir / "root";
    EXPECT_FALSE(run({"/usr/bin/env", "DESTDIR=" + root.string(), "VELKOR_PGP_NAME=../pgp", "cmake",
                      "--install", VELKOR_BINARY_DIR, "--prefix", "/usr/local"}));
    EXPECT_TRUE(!fs::exists(root) || files_below(root).empty());
}

TEST_F(Installing, TheDebianPackageHoldsTheFilesAndRunsFromAnUnpackedRoot) {
    ASSERT_NO_FATAL_FAILURE(make_ring());
    // The package, made by CPack from this build into a folder of the test's own.
    ASSERT_TRUE(
        run({VELKOR_CPACK, "--config", std::string(VELKOR_BINARY_DIR) + "/CPackConfig.cmake", "-B",
             (dir / "package").string()}));
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(dir / "package"))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty());
    EXPECT_EQ(deb.filename().string().rfind("velkor_3.2a-1_", 0), 0U) << deb;

    // Its file list, as dpkg-deb shows it.
    const auto contents = run({"dpkg-deb", "-c", deb.string()});
    ASSERT_TRUE(contents);
    std::vector<std::string> listed;
    std::istringstream lines(*contents);
    for (std::string line; std::getline(lines, line);) {
        const std::string name = line.substr(line.rfind(' ') + 1);
        if (line.front() == '-') listed.push_back(name.substr(name.find("usr/") + 4));
        EXPECT_TRUE(line.front() == '-' || line.front() == 'd') << line;  // no links, no devices
        EXPECT_EQ(line.find("root/root"), 11U) << line;
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, installed_files("pgp"));

    const auto depends = run({"dpkg-deb", "-f", deb.string(), "Depends"});
    ASSERT_TRUE(depends);
    for (const char* package : {"gnupg,", "gnupg1", "libncursesw6", "libc6"})
        EXPECT_NE(depends->find(package), std::string::npos) << package << " in " << *depends;
    const auto package = run({"dpkg-deb", "-f", deb.string(), "Package", "Version"});
    ASSERT_TRUE(package);
    EXPECT_EQ(*package, "Package: velkor\nVersion: 3.2a-1\n");

    // Unpacked into a temporary root, its programs run from there.
    const fs::path root = dir / "root";
    ASSERT_TRUE(run({"dpkg", "-x", deb.string(), root.string()}));
    const fs::path bin = root / "usr/bin";
    expect_programs_run(bin, "pgp");

    // And Velkor itself, in a terminal, finds the installed pgp on PATH and
    // lists the ring with it: the main menu comes without an error screen.
    e2e::TmuxTerminal t;
    ASSERT_TRUE(
        t.start({{(bin / "velkor").string()},
                 {{"PGPPATH", home().string()}, {"PATH", bin.string() + ":/usr/bin:/bin"}}}));
    ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu", 30000, 36)) << t.capture().text();
    t.send_keys({"5"});
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(t.stty_after(), t.stty_before());
}

}  // namespace
