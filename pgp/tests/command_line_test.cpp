/*
 * Feeds argument vectors to parse_command_line and compares the parsed fields with what is
 * expected. The table covers key commands, option letters, plain arguments and the values of -o
 * and -u. Separate tests cover the order of settings and pass phrases, and the error that an
 * unknown letter gives.
 */
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

namespace pgp26 {
namespace {

struct Case {
    std::vector<std::string> args;
    char key_command;
    // The key command's own letter is not counted here: -kvv has command 'v' and letters "v",
    // since only the second v is left over.
    std::string letters;  // each letter once per count, in a..z order
    std::vector<std::string> plain;
    std::string output;
    std::string user;
};

// Turns the counts into one comparable string, so argument order is lost: -atse gives "aest".
std::string letters_of(const CommandLine& line) {
    std::string out;
    for (char c = 'a'; c <= 'z'; ++c)
        out.append(static_cast<std::size_t>(line.count(c)), c);
    return out;
}

TEST(CommandLine, ParsesPgpArgumentVectors) {
    const Case cases[] = {
        {{"-kv", "*", "ring.pgp"}, 'v', "", {"*", "ring.pgp"}, "", ""},
        {{"-kvv"}, 'v', "v", {}, "", ""},
        {{"-kvc", "bob"}, 'v', "c", {"bob"}, "", ""},
        {{"-kvcv"}, 'v', "cv", {}, "", ""},
        {{"-k", "-v", "x"}, 'v', "", {"x"}, "", ""},
        {{"-krs", "bob", "r.pgp"}, 'r', "s", {"bob", "r.pgp"}, "", ""},
        {{"-kxa", "bob", "out", "r.pgp"}, 'x', "a", {"bob", "out", "r.pgp"}, "", ""},
        {{"-ks", "bob", "-u", "Anna Lind", "r"}, 's', "", {"bob", "r"}, "", "Anna Lind"},
        {{"-KV"}, 'v', "", {}, "", ""},
        {{"-atse", "f.txt", "bob", "carol"}, '\0', "aest", {"f.txt", "bob", "carol"}, "", ""},
        {{"-sat", "-ofile", "-uMe", "x"}, '\0', "ast", {"x"}, "file", "Me"},
        {{"-s", "-o", "out", "in"}, '\0', "s", {"in"}, "out", ""},
        {{"-", "--", "-weird", "+also"}, '\0', "", {"-", "-weird"}, "", ""},
        {{"f", "+clearsig=on", "g"}, '\0', "", {"f", "g"}, "", ""},
    };
    for (const Case& c : cases) {
        ParsedCommandLine parsed = parse_command_line(c.args);
        SCOPED_TRACE(c.args.front());
        // A failed parse ends the whole test here, while the checks below let the remaining cases
        // run.
        ASSERT_FALSE(parsed.error);
        EXPECT_EQ(parsed.line.key_command, c.key_command);
        EXPECT_EQ(letters_of(parsed.line), c.letters);
        EXPECT_EQ(parsed.line.plain, c.plain);
        // An option that was not given and one given an empty value look the same in this
        // comparison.
        EXPECT_EQ(parsed.line.output.value_or(""), c.output);
        EXPECT_EQ(parsed.line.user.value_or(""), c.user);
    }
}

// The value of -z may be the next argument or attached to the letter, and both forms go into one
// list in the order given. Settings lose their leading "+".
TEST(CommandLine, KeepsSettingsAndPassPhrasesInOrder) {
    ParsedCommandLine parsed =
        parse_command_line({"-z", "one", "+armor=on", "-ztwo", "+batchmode", "f"});
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(parsed.line.passphrases, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(parsed.line.settings, (std::vector<std::string>{"armor=on", "batchmode"}));
    EXPECT_EQ(parsed.line.plain, (std::vector<std::string>{"f"}));
    // After "--" the next argument is plain even when it looks like a setting.
    ParsedCommandLine dashed = parse_command_line({"--", "+x"});
    EXPECT_TRUE(dashed.line.settings.empty());
    EXPECT_EQ(dashed.line.plain, (std::vector<std::string>{"+x"}));
}

TEST(CommandLine, ReportsUnknownLetters) {
    ParsedCommandLine plain = parse_command_line({"-eq", "f"});
    // Must hold before error is dereferenced below.
    ASSERT_TRUE(plain.error);
    EXPECT_EQ(plain.error->letter, 'q');
    EXPECT_FALSE(plain.error->after_k);

    // The same bad letter after k sets after_k, which tells the two kinds of error apart.
    ParsedCommandLine key = parse_command_line({"-kq"});
    ASSERT_TRUE(key.error);
    EXPECT_TRUE(key.error->after_k);

    // A lone -k parses without error: key_mode is set while key_command stays '\0', so the caller
    // has to handle a key mode without a command.
    ParsedCommandLine alone = parse_command_line({"-k"});
    EXPECT_FALSE(alone.error);
    EXPECT_TRUE(alone.line.key_mode);
    EXPECT_EQ(alone.line.key_command, '\0');
    EXPECT_TRUE(parse_command_line({"-h"}).line.help);
}

}  // namespace
}  // namespace pgp26
