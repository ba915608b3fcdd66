/*
 * Runs PGP on an encrypted file and then offers the resulting plaintext in the viewer.
 * decrypt_message only picks the file; decryption_options collects the marks, builds the shared
 * keys::pgp_arguments, runs PGP and compares the plaintext file's stamp from before and after the
 * run. Esc arrives through options_aborted, which the key callback sets while the list is up, so
 * the flag is cleared before the list and read after it.
 */
#include "messages/decrypt_message.hpp"

#include <array>
#include <optional>
#include <string>

#include "keys/pgp_arguments.hpp"
#include "keys/ring_setting.hpp"
#include "messages/message_arguments.hpp"
#include "messages/options_screen.hpp"
#include "pgp_runner/run_pgp.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/files.hpp"
#include "screen/cursor.hpp"
#include "screen/file_chooser.hpp"
#include "screen/input_widgets.hpp"
#include "screen/text_viewer.hpp"

namespace messages {
namespace {

// The item order is a contract with decryption_arguments, which turns marks 0 to 3 into d, p, b
// and m. Moving an item means changing the letters there and view_only_item here as well.
constexpr OptionsScreen options_screen{
    "Decryption Options",
    13,
    {"Leave the signature on the message intact",
     "Recover the original plaintext while decrypting",
     "Detach signature certification from message", "Don't write to a file; view on-screen only"},
    decryption_options_help,
};

// Each line carries its own screen row, and the skipped rows 9, 14 and 18 separate the four
// topics. The array size must match the entries: too few would leave empty lines at row 0.
constexpr std::array<HelpLine, 16> help_lines{{
    {5, true, "Decrypt with Signature Intact  [-d]"},
    {6, false, "If the sender of this message has signed it with their secret key, this"},
    {7, false, "option will keep the signature intact on the decrypted plaintext for"},
    {8, false, "later viewing."},
    {10, true, "Recover Original Plaintext  [-p]"},
    {11, false, "By default, PGP will delete the original filename in lieu of one that"},
    {12, false, "is the same as the ciphertext.  This option saves the plaintext under"},
    {13, false, "the original file name that it was created as by the author."},
    {15, true, "Detach a Signature Certificate  [-b]"},
    {16, false, "By choosing this option, you instruct PGP to make a filename (extension"},
    {17, false, "of .SIG) if the ciphertext contains a binary signature."},
    {19, true, "View Plaintext \"On-Screen\" Only  [-m]"},
    {20, false, "By default, PGP creates a plain text file after decrypting a ciphertext."},
    {21, false, "This option instead instructs PGP to pipe the output to your screen only."},
    {22, false, "This creates an extra layer of security in case you forget to delete the"},
    {23, false, "decrypted plaintext file later after reading it."},
}};

// Counts from 0, unlike the list's item numbers, which count from 1.
constexpr int view_only_item = 3;  // an index into the marks

}  // namespace

void decryption_options_help(std::uint8_t& key, int /*highlighted*/) {
    options_key(key, "Decryption Options Help Screen", help_lines);
}

void decrypt_message() {
    const codec::PathText chosen = screen::file_chooser(pgp_runner::settings().message_dir, "*.pgp *.asc",
                                                       63, " Choose an Encrypted File ");
    if (chosen.empty() || !screen::chosen_path_fits(chosen)) return;
    decryption_options(chosen);
}

void decryption_options(std::string_view given) {
    options_aborted() = false;
    screen::hide_cursor();
    // An owned copy, since the path may be replaced by another choice just below.
    std::string path(given);
    if (!platform::file_exists(path)) {
        const codec::PathText chosen =
            screen::file_chooser(pgp_runner::settings().pgp_dir, "*.asc *.pgp *.txt *.doc", 63,
                                 " Choose Encrypted File ");
        if (chosen.empty()) return;
        path = chosen.str();
    }
    const OptionMarks marked = run_options_list(options_screen);
    screen::normal_cursor();
    // The string is built even after Esc, so leaving the screen still replaces
    // keys::pgp_arguments; only the run is skipped.
    keys::pgp_arguments() = decryption_arguments(marked, path);
    keys::add_the_ring(keys::pgp_arguments());
    if (options_aborted()) return;

    // The plaintext is offered only when PGP says it succeeded and wrote it
    // in this run: after a failure (a wrong pass phrase, no key), or when PGP
    // wrote nothing there (a message for your eyes only, an overwrite
    // declined), a file of that name is an older one, not this message.
    const std::string plaintext = plaintext_name(path);
    // Must be taken before PGP runs. If no file was there, the empty stamp differs from the later
    // one, so a newly created file counts as written; an overwritten file shows by its changed
    // stamp.
    const std::optional<platform::FileStamp> before = platform::file_stamp(plaintext);
    // Starts as a failure value, so a run that never yields a status cannot pass the test for 0.
    int pgp_status = -1;
    const std::uint8_t started = pgp_runner::run_pgp(keys::pgp_arguments(), &pgp_status);
    const std::optional<platform::FileStamp> after = platform::file_stamp(plaintext);
    // `started` says whether PGP could be run at all and `pgp_status` what PGP itself returned;
    // both must be 0. With the view-only mark PGP was told to show the text on the screen, so
    // there is nothing to offer.
    if (started != 0 || pgp_status != 0 || marked[view_only_item] || plaintext.empty() ||
        !platform::file_exists(plaintext) || !after || after == before)
        return;

    prepare_question_settings();
    // PGP has just written the plaintext (the only case in which this is
    // asked): Enter shows it.
    bool view = true;
    screen::yes_no_prompt(28, 22, "View Message Now? ", 1, view);
    // The cancel test matters because `view` starts as true: Esc must not open the viewer.
    if (!question_cancelled() && view) screen::text_viewer(plaintext);
}

}  // namespace messages
