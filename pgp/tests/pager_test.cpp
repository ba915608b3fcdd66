// PGP's built-in pager, driven by scripted keys, and an eyes-only message
// shown through it on a pseudo-terminal.
#include "console/pager.hpp"

#include <gtest/gtest.h>

#include <deque>

#include "message_homes.hpp"

namespace pgp26::testing {
namespace {

// The prompt up to its percentage, so that the terminal test can wait for it whatever the number
// is.
const std::string more_start = "\x1b[7mMore -- ";
// Overwrites the prompt with spaces and returns to column one; 79 of them stop short of the last
// column of an 80-column terminal, so the line does not wrap.
const std::string blank = std::string(79, ' ') + "\r";

// The prompt in reverse video and the blanking that follows once a key is read, as one string,
// because the tests compare the output byte for byte.
std::string more(int percent) {
    return "\x1b[7mMore -- " + std::to_string(percent) +
           "% -- Space: next screen, Enter: next line, 'B': back, 'Q': quit --\x1b[0m\r" + blank;
}
const std::string done = "\n\x1b[7mDone...hit any key\x1b[0m\r" + blank;

// Ten lines of ten bytes each ("line 0..." to "line 9...").
std::string ten_lines() {
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "line " + std::to_string(i) + "...\n";
    return text;
}

// The lines from "from" up to but not including "to", so lines(0, 4) is the first screen of four.
std::string lines(int from, int to) {
    std::string out;
    for (int i = from; i < to; ++i)
        out += "line " + std::to_string(i) + "...\n";
    return out;
}

// Runs the pager without a terminal: keys come from a queue and output is gathered in a string.
// When the queue is empty the reader returns nullopt, so a pager that asks for more keys than were
// scripted sees the end of input instead of waiting.
std::string paged(const std::string& text, std::size_t screen, const std::string& keys) {
    std::deque<char> left(keys.begin(), keys.end());
    std::string out;
    PagerIo io{[&]() -> std::optional<char> {
                   if (left.empty()) return std::nullopt;
                   char c = left.front();
                   left.pop_front();
                   return c;
               },
               [&](std::string_view s) { out.append(s); }};
    page_text(text, screen, io);
    return out;
}

TEST(Pager, KeysMoveThroughTheTextAsPgpsPagerDoes) {
    struct Case {
        const char* what;
        std::string keys;
        std::string expected;
    };
    const Case cases[] = {
        {"Space: a screen at a time, then Done", "  x",
         lines(0, 4) + more(40) + lines(4, 8) + more(80) + lines(8, 10) + done},
        {"Enter and J: one more line", "\rj q",
         lines(0, 4) + more(40) + lines(4, 5) + more(50) + lines(5, 6) + more(60) + lines(6, 10) +
             done},
        {"Q ends at once", "q", lines(0, 4) + more(40)},
        {"B goes back a screen", " bq",
         lines(0, 4) + more(40) + lines(4, 8) + more(80) + "...skipping\n" + lines(0, 4) +
             more(40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(paged(ten_lines(), 4, c.keys), c.expected);
    }
}

TEST(Pager, WithoutKeysTheTextGoesOutWhole) {
    // With no key reader there must be no prompt, even though a screen of one line would otherwise
    // stop after "dos". The text is still tidied: CR LF becomes LF and a missing final newline is
    // added.
    PagerIo io{nullptr, nullptr};
    std::string out;
    io.write = [&](std::string_view s) { out.append(s); };
    page_text("dos\r\nline\nlast", 1, io);
    EXPECT_EQ(out, "dos\nline\nlast\n");
}

class EyesOnly : public MessageTest {};

TEST_F(EyesOnly, TextIsPagedAndWaitsForAKeyBeforeTheScreenIsCleared) {
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "Secret line " + std::to_string(i) + "\n";
    // Thirty lines are more than one screen of 24, so the pager has to stop once on the way and
    // once at the end.
    write_file("secret.txt", text);
    ASSERT_EQ(pgp({"-em", "secret.txt", "alice"}).exit_code, 0);

    PtySession t(pgp_terminal({"secret.txt.pgp"}, {}));  // 80 x 25: screens of 24 lines
    ASSERT_TRUE(t.expect("Display now (Y/n)? ")) << t.output();
    // An empty answer takes the default, Y.
    t.type_line("");
    ASSERT_TRUE(t.expect("Secret line 24")) << t.output();
    ASSERT_TRUE(t.expect(more_start)) << t.output();
    EXPECT_EQ(t.output().find("Secret line 25"), std::string::npos);
    EXPECT_EQ(t.output().find("\x1b[J"), std::string::npos) << "cleared before it was read";
    t.type(" ");
    ASSERT_TRUE(t.expect("Secret line 30")) << t.output();
    ASSERT_TRUE(t.expect("Done...hit any key")) << t.output();
    EXPECT_EQ(t.output().find("\x1b[0;0H\x1b[J"), std::string::npos) << "cleared before the key";
    t.type("x");
    // The cursor goes home and the screen is cleared only now, after the key, so the secret text
    // does not stay in view.
    ASSERT_TRUE(t.expect("\x1b[0;0H\x1b[J")) << t.output();
    EXPECT_EQ(t.wait_exit(), 0) << t.output();
    // An eyes-only message must not leave its text on disk, under a temporary name or its own.
    EXPECT_FALSE(exists("secret.txt.tmp"));
    EXPECT_FALSE(exists("secret"));
}

}  // namespace
}  // namespace pgp26::testing
