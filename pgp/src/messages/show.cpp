/*
 * Prints the heading of a decrypted text, then hands the file to an outside pager or to the
 * built-in one. The pager setting is split into words and the first word decides the route; the
 * built-in pager also takes over when the outside one does not start. Clearing the screen is a
 * separate call.
 */
#include "messages/show.hpp"

#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "bridge/process.hpp"
#include "console/console.hpp"
#include "console/pager.hpp"
#include "files/reading.hpp"

namespace pgp26 {

namespace {

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A pager setting such as "less -R" is a program and its options, split at
// blanks (never given to a shell).
std::vector<std::string> pager_words(const std::string& setting) {
    std::vector<std::string> words;
    std::string word;
    for (char c : setting) {
        if (c == ' ' || c == '\t') {
            // Blanks in a row yield no empty word: two blanks between "less" and "-R" still give
            // just those two words.
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

void write_stdout(std::string_view text) {
    write_text(stdout, text);
}

void built_in_pager(Session& session, const std::string& text) {
    bool paging = !session.batch() && isatty(1) != 0 && session.console->interactive();
    if (paging) {
        PagerIo io{[&] { return session.console->read_key(); }, write_stdout, true};
        page_text(text, screen_lines(1), io);
    } else {
        // Not on a terminal: the text as it is, CR LF as plain line ends.
        page_text(text, 1, PagerIo{nullptr, write_stdout, writes_to_terminal(stdout)});
    }
    flush_text(stdout);
}

}  // namespace

void show_plaintext(Session& session, const std::string& path, bool eyes_only) {
    session.say("\n\nPlaintext message follows...\n------------------------------\n");
    // The heading must leave the buffer before a child writes to the same stdout, or it could
    // appear after the text.
    flush_text(stdout);
    std::string setting = session.settings.pager;
    if (setting.empty()) {
        const char* env = std::getenv("PAGER");
        if (env != nullptr) setting = env;
    }
    std::vector<std::string> words = pager_words(setting);
    if (!eyes_only && !words.empty() && lower(words[0]) != "pgp" && !session.batch()) {
        ChildRun run;
        run.argv = words;
        run.argv.push_back(path);
        run.inherit_stdin = true;
        run.inherit_stdout = true;
        run.inherit_stderr = true;
        run.drop_environment = {"PGPPASS", "PGPPASSFD"};
        ChildResult child = run_child(run);
        // Only a failed start falls through to the built-in pager; the exit status of a pager that
        // ran is not looked at.
        if (child.started) return;
    }
    auto text = read_whole_file(path);
    if (text) built_in_pager(session, *text);
}

void clear_screen(Session& session) {
    // Erasing runs from the cursor to the end of the screen, so the cursor goes to the top left
    // first.
    session.say("\x1b[0;0H\x1b[J");
    flush_text(session.console->out());
}

}  // namespace pgp26
