// Installing Velkor: `make install`'s step (cmake --install, stripped, with
// DESTDIR, under both pgp names) and `make uninstall`'s; the Debian package
// made as `make deb` makes it, its file list and dependencies read by
// dpkg-deb, and the package unpacked into a temporary root (dpkg -x), whose
// velkor and pgp then run: the version, the self-check, a key listing, and
// Velkor in a real terminal with the installed pgp, to its main menu and
// back. lintian's report on the package under both pgp names, the hardening
// and stripping of its programs (readelf), the reasons of its overrides, and
// its Maintainer field from DEBFULLNAME and DEBEMAIL.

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

// The files of the Debian package (under /usr): those installed, with the
// manual pages gzip'd, and Debian's copyright file, changelog and lintian's
// overrides.
std::vector<std::string> packaged_files(const std::string& pgp_name) {
    std::vector<std::string> files = {"bin/velkor",
                                      "bin/" + pgp_name,
                                      "share/doc/velkor/README.md",
                                      "share/doc/velkor/changelog.Debian.gz",
                                      "share/doc/velkor/copyright",
                                      "share/doc/velkor/pgp/README-messages.md",
                                      "share/doc/velkor/pgp/README.md",
                                      "share/lintian/overrides/velkor",
                                      "share/man/man1/" + pgp_name + ".1.gz",
                                      "share/man/man1/velkor.1.gz"};
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<std::string> run(const std::vector<std::string>& argv) {
    return velkor_test::output_of(argv);
}

// The package in a folder; empty when there is none.
fs::path deb_in(const fs::path& folder) {
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".deb") return entry.path();
    return {};
}

// lintian's report on a package: every tag down to the informational ones,
// without the overridden ones.
std::string lintian_report(const fs::path& deb) {
    return run({"lintian", "--display-info", "--fail-on", "none", deb.string()})
        .value_or("(lintian could not run)");
}

// The lines of a report that the package may not have: errors, warnings,
// and the informational tags saying that the programs lack a hardening
// flag or keep sections that stripping removes.
std::vector<std::string> objections(const std::string& report) {
    std::vector<std::string> found;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        const bool serious = line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0;
        const bool hardening = line.find(": hardening-") != std::string::npos ||
                               line.find(": binary-has-unneeded-section") != std::string::npos;
        if (serious || hardening) found.push_back(line);
    }
    return found;
}

// What dpkg-buildflags' hardening flags and stripping leave in a program,
// read by readelf: position-independent, read-only relocations bound at
// start (-z relro -z now), the stack protector's and the fortified C
// functions' checks in use, and no symbol table, debugging data or
// compiler notes.
void expect_hardened_and_stripped(const fs::path& program) {
    const auto elf = run({"readelf", "-W", "--file-header", "--program-headers", "--dynamic",
                          "--dyn-syms", "--section-headers", program.string()});
    ASSERT_TRUE(elf) << "readelf cannot read " << program;
    const std::string& e = *elf;
    EXPECT_NE(e.find("DYN (Position-Independent Executable file)"), std::string::npos) << program;
    EXPECT_NE(e.find("GNU_RELRO"), std::string::npos) << program;
    EXPECT_TRUE(e.find("BIND_NOW") != std::string::npos ||
                e.find("Flags: NOW") != std::string::npos)
        << program;
    EXPECT_NE(e.find("__stack_chk_fail"), std::string::npos) << program;
    // The fortified functions are __memcpy_chk@GLIBC_2.3.4 and the like
    // (__stack_chk_fail@... is not one of them).
    EXPECT_NE(e.find("_chk@"), std::string::npos)
        << program << ": no fortified function (__*_chk) is called";
    for (const char* section : {" .symtab ", " .debug_info ", " .comment "})
        EXPECT_EQ(e.find(section), std::string::npos) << program << " keeps" << section;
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

// The package as `make deb` makes it: compiled with dpkg-buildflags' flags
// in the build's deb/ tree (shared with make deb, so that only the first
// run compiles), packed into out, with lintian run on it when installed.
// Returns the package's path; empty (with the reason added as a failure)
// when none was made. When make-deb.sh fails over lintian, the package is
// there and lintian's report is in the failure.
fs::path make_deb(const fs::path& out, const std::string& pgp_name) {
    const bool made =
        run({"/usr/bin/env", "-u", "DEBFULLNAME", "-u", "DEBEMAIL", "VELKOR_PGP_NAME=" + pgp_name,
             std::string(VELKOR_SOURCE_DIR) + "/scripts/make-deb.sh",
             std::string(VELKOR_BINARY_DIR) + "/deb", out.string()})
            .has_value();
    const fs::path deb = deb_in(out);
    if (!made) {
        ADD_FAILURE() << "scripts/make-deb.sh failed (pgp named " << pgp_name << ")"
                      << (deb.empty() ? std::string()
                                      : "; lintian says:\n" + lintian_report(deb));
        return {};
    }
    EXPECT_FALSE(deb.empty()) << "no package in " << out;
    return deb;
}

TEST_F(Installing, TheDebianPackageHoldsTheFilesAndRunsFromAnUnpackedRoot) {
    ASSERT_NO_FATAL_FAILURE(make_ring());
    const fs::path deb = make_deb(dir / "package", "pgp");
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
    EXPECT_EQ(listed, packaged_files("pgp"));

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


TEST_F(Installing, TheDebianPackagePassesLintianUnderBothNamesOfPgp) {
    ASSERT_TRUE(fs::exists("/usr/bin/lintian"))
        << "lintian is not installed (make test-deps installs it)";
    for (const std::string pgp_name : {"pgp", "velkor-pgp"}) {
        const fs::path deb = make_deb(dir / ("package-" + pgp_name), pgp_name);
        ASSERT_FALSE(deb.empty());
        const std::string report = lintian_report(deb);
        EXPECT_EQ(objections(report), std::vector<std::string>{}) << report;

        const fs::path root = dir / ("root-" + pgp_name);
        ASSERT_TRUE(run({"dpkg", "-x", deb.string(), root.string()}));
        expect_hardened_and_stripped(root / "usr/bin/velkor");
        expect_hardened_and_stripped(root / "usr/bin" / pgp_name);

        // Every override says why, in the comment right above it.
        std::istringstream overrides(
            e2e::read_file(root / "usr/share/lintian/overrides/velkor"));
        bool reason = false;
        for (std::string line; std::getline(overrides, line);) {
            if (!line.empty() && line.front() != '#') {
                EXPECT_TRUE(reason) << "an override without its reason: " << line;
            }
            reason = !line.empty() && line.front() == '#';
        }
    }
}

// The Maintainer field, from DEBFULLNAME and DEBEMAIL as dch reads them, or
// the project's default; a name or address that is only half there, or that
// would add a field or a second maintainer to the control file, is refused
// and makes no package. CPack reads them when it packs, so this build's
// configuration serves (the flags do not matter here).
TEST_F(Installing, TheMaintainerIsDebfullnameAndDebemailOrTheDefault) {
    struct Case {
        const char* full_name;  // nullptr: unset
        const char* email;
        const char* maintainer;  // nullptr: refused
    };
    const Case cases[] = {
        {nullptr, nullptr, "The Velkor developers <velkor@example.org>"},
        {"Ana Lima", "ana@example.net", "Ana Lima <ana@example.net>"},
        {nullptr, "Ana Lima <ana@example.net>", "Ana Lima <ana@example.net>"},
        {"Bo Ek", "Ana Lima <ana@example.net>", "Bo Ek <ana@example.net>"},
        {"Jörg Müller", "jm@example.de", "Jörg Müller <jm@example.de>"},
        {"Ana Lima", nullptr, nullptr},
        {nullptr, "ana@example.net", nullptr},
        {"Ana\nPackage: other", "ana@example.net", nullptr},
        {"Ana Lima", "ana@example.net>\nDepends: other", nullptr},
        {"Ana Lima, Bo Ek", "ana@example.net", nullptr},
        {"Ana Lima", "ana at example.net", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path out = dir / ("maintainer-" + std::to_string(n++));
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "DEBFULLNAME", "-u", "DEBEMAIL"};
        if (c.full_name) argv.push_back(std::string("DEBFULLNAME=") + c.full_name);
        if (c.email) argv.push_back(std::string("DEBEMAIL=") + c.email);
        argv.insert(argv.end(), {VELKOR_CPACK, "--config",
                                 std::string(VELKOR_BINARY_DIR) + "/CPackConfig.cmake", "-B",
                                 out.string()});
        const std::string what = std::string(c.full_name ? c.full_name : "(unset)") + " / " +
                                 (c.email ? c.email : "(unset)");
        const bool made = run(argv).has_value();
        const fs::path deb = deb_in(out);
        if (!c.maintainer) {
            EXPECT_FALSE(made) << what;
            EXPECT_TRUE(deb.empty()) << what;
            continue;
        }
        ASSERT_TRUE(made && !deb.empty()) << what;
        EXPECT_EQ(run({"dpkg-deb", "-f", deb.string(), "Maintainer"}),
                  std::string(c.maintainer) + "\n")
            << what;
    }
}

}  // namespace
