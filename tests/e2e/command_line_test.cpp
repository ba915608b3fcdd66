// `velkor --help`, `-h` and `--version` in a real terminal: the text is
// printed, the exit code is 0, the terminal's modes are as they were; a
// file of such a name in the current directory is decrypted instead; and a
// file to decrypt that does not exist is said on the standard error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxTerminal;

std::string velkor() {
    return e2e::build_path("src/velkor");
}

bool shows(TmuxTerminal& t, const std::string& text) {
    return t.wait_for([&](const e2e::Screen& s) {
        std::string all;  // wrapped rows joined
        for (int row = 1; row <= e2e::Screen::rows; ++row)
            all += s.row_text(row);
        return all.find(text) != std::string::npos;
    });
}

// Velkor started in its own folder (by env -C, no shell) with these arguments.
void start_in(TmuxTerminal& t, const fs::path& folder, const std::vector<std::string>& args) {
    fs::create_directories(folder);
    fs::create_directories(t.dir() / "pgp-home");
    std::ofstream(t.dir() / "pgp-home" / "pubring.pgp").flush();
    e2e::StartOptions options;
    options.args = {"/usr/bin/env", "-C", folder.string(), velkor()};
    options.args.insert(options.args.end(), args.begin(), args.end());
    // Our pgp on PATH, so that no box about a missing PGP comes first.
    const std::string pgp_dir = fs::path(e2e::build_path("pgp/pgp")).parent_path().string();
    options.env = {{"PGPPATH", (t.dir() / "pgp-home").string()},
                   {"PATH", pgp_dir + ":/usr/bin:/bin"}};
    ASSERT_TRUE(t.start(options));
}

TEST(CommandLine, HelpAndVersionPrintTheirTextAndLeaveTheTerminalAlone) {
    struct Case {
        const char* option;
        const char* last_line;
    };
    for (const Case c : {Case{"--help", "More in velkor(1); PGP itself in pgp(1)."},
                         Case{"-h", "More in velkor(1); PGP itself in pgp(1)."},
                         Case{"--version", "Velkor 3.2a - an interactive front end for PGP 2.x"}}) {
        TmuxTerminal t;
        start_in(t, t.dir() / "work", {c.option});
        EXPECT_EQ(t.exit_code(), 0) << c.option;
        EXPECT_TRUE(shows(t, c.last_line)) << c.option << "\n" << t.capture().text();
        EXPECT_EQ(t.stty_after(), t.stty_before()) << c.option;
    }
}

TEST(CommandLine, AFileNamedLikeAnOptionIsDecrypted) {
    TmuxTerminal t;
    const fs::path work = t.dir() / "work";
    fs::create_directories(work);
    std::ofstream(work / "--help") << "-----BEGIN PGP MESSAGE-----\n";
    start_in(t, work, {"--help"});
    ASSERT_TRUE(shows(t, "Decryption Options")) << t.capture().text();
    EXPECT_EQ(t.capture().text().find("Usage: velkor"), std::string::npos);
    t.send_keys({"Escape"});
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(t.stty_after(), t.stty_before());
}

// A file to decrypt that does not exist is said on the standard error, with
// exit code 1, before the terminal is touched; an existing one is not.
TEST(CommandLine, AFileThatDoesNotExistIsSaidAndNothingElse) {
    TmuxTerminal t;
    start_in(t, t.dir() / "work", {"nosuch.asc"});
    EXPECT_EQ(t.exit_code(), 1) << t.capture().text();
    EXPECT_TRUE(shows(t, "velkor: nosuch.asc: No such file or directory")) << t.capture().text();
    EXPECT_EQ(t.capture().text().find("Choose Encrypted File"), std::string::npos);
    EXPECT_EQ(t.stty_after(), t.stty_before());
}

TEST(CommandLine, HelpAndVersionNeedNoTerminal) {
    // Standard input /dev/null, output into a pipe: no terminal anywhere.
    const auto version = velkor_test::output_of({velkor(), "--version"});
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(*version, "Velkor 3.2a - an interactive front end for PGP 2.x\n");
    const auto help = velkor_test::output_of({velkor(), "--help"});
    ASSERT_TRUE(help.has_value());
    EXPECT_EQ(help->rfind("Usage: velkor ", 0), 0U);
}

}  // namespace
