#include "messages/show.hpp"

#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "bridge/process.hpp"
#include "files/reading.hpp"

namespace pgp26 {

namespace {

constexpr std::size_t screen_lines = 23;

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
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void built_in_pager(Session& session, const std::string& text) {
    bool paging = !session.batch() && isatty(1) != 0 && session.console->interactive();
    std::size_t pos = 0;
    std::size_t shown = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view line(text.data() + pos, end - pos);
        // CR LF of a text from DOS shows as a plain line end.
        if (line.size() >= 2 && line[line.size() - 2] == '\r') {
            write_stdout(line.substr(0, line.size() - 2));
            write_stdout("\n");
        } else {
            write_stdout(line);
        }
        pos = end;
        if (paging && ++shown == screen_lines && pos < text.size()) {
            shown = 0;
            int percent = static_cast<int>(pos * 100 / text.size());
            std::string prompt = "More -- " + std::to_string(percent) +
                                 "% -- Hit Enter for next screen, 'Q' to quit --";
            auto answer = session.console->ask(prompt);
            if (!answer.empty() && (answer[0] == 'q' || answer[0] == 'Q')) break;
        }
    }
    if (!text.empty() && text.back() != '\n') write_stdout("\n");
    std::fflush(stdout);
}

}  // namespace

void show_plaintext(Session& session, const std::string& path) {
    session.say("\n\nPlaintext message follows...\n------------------------------\n");
    std::fflush(stdout);
    std::string setting = session.settings.pager;
    if (setting.empty()) {
        const char* env = std::getenv("PAGER");
        if (env != nullptr) setting = env;
    }
    std::vector<std::string> words = pager_words(setting);
    if (!words.empty() && lower(words[0]) != "pgp" && !session.batch()) {
        ChildRun run;
        run.argv = words;
        run.argv.push_back(path);
        run.inherit_stdin = true;
        run.inherit_stdout = true;
        run.inherit_stderr = true;
        run.drop_environment = {"PGPPASS", "PGPPASSFD"};
        ChildResult child = run_child(run);
        if (child.started) return;
    }
    auto text = read_whole_file(path);
    if (text) built_in_pager(session, *text);
}

void clear_screen(Session& session) {
    session.say("\x1b[0;0H\x1b[J");
    std::fflush(session.console->out());
}

}  // namespace pgp26
