#pragma once
// The ground of the end-to-end message tests: the user's PGP home with
// Olga's secret key (pass phrase "owner secret") and the public keys of two
// recipients, Anna and Bruno, who have homes of their own with their secret
// keys (made by make-message-homes.sh); a message directory; and Velkor
// started on them with our pgp, in tmux at 80x25.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tmux_terminal.hpp"

namespace e2e {

class MessageHomes : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path owner() const { return root / "owner"; }
    std::filesystem::path anna() const { return root / "anna"; }
    std::filesystem::path bruno() const { return root / "bruno"; }
    std::filesystem::path messages() const { return root / "msg"; }

    static void write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    // A line for the owner's config.txt.
    void configure(const std::string& line) const;

    // Starts Velkor with these arguments (none: up to the main menu).
    void start(std::vector<std::string> args = {},
               std::vector<std::pair<std::string, std::string>> more_env = {});
    // Waits until the screen shows the text anywhere (also across a line
    // that the terminal wrapped).
    bool shows(const std::string& text, int timeout_ms = 30000);
    bool main_menu_shown() { return t.wait_for_text(9, "Main Menu", 30000, 36); }
    // Picks a file in the chooser by typing its first letters in the list.
    void choose_file(const std::string& first_letters);
    // Quits from the main menu; the terminal must be given back as found.
    void quit();

    // gpg in a recipient's home decrypts `file` into `out`; true when gpg
    // succeeded and reported a good signature from Olga (when `signed_by_owner`).
    bool recipient_decrypts(const std::filesystem::path& home, const std::filesystem::path& file,
                            const std::filesystem::path& out, bool signed_by_owner);

    std::filesystem::path root;
    TmuxTerminal t;
};

}  // namespace e2e
