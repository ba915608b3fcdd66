/*
 * Checks how settings are read from configuration text and from single command-line settings. Both
 * ways fill a Settings object: read_config_text returns an error count with messages, and
 * apply_setting returns an outcome with one message. The tests fix which mistakes count as errors,
 * when reading stops, and which keywords are accepted from only one of the two sources.
 */
#include "cli/config.hpp"

#include <gtest/gtest.h>

namespace pgp26 {
namespace {

// The text mixes CRLF, LF and a bare CR as line ends. Keywords ignore case and may be shortened,
// as may values: "clear = of" turns clear_sig off.
TEST(Config, ReadsPgpSyntax) {
    Settings s;
    ConfigReport r = read_config_text(s,
                                      "# PGP settings\r\n"
                                      "  MyName = Anna Lindqvist   \r\n"
                                      "PubRing = \"c:\\pgp\\pubring.pgp\"   # comment\n"
                                      "armor=on\r"
                                      "clear = of\n"
                                      "COMPLETES_NEEDED = 0x2\n"
                                      "marg = 010\n"
                                      "VelkorEditor = /usr/bin/vi\n"
                                      "Verbose = 0\n"
                                      "\x1a"
                                      "TextMode = on\n",
                                      "config.txt");
    EXPECT_EQ(r.errors, 0);
    // The VelkorEditor line leaves no trace: neither an error nor a message.
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(s.my_name, "Anna Lindqvist");
    EXPECT_EQ(s.pub_ring, "c:\\pgp\\pubring.pgp");
    EXPECT_TRUE(s.armor);
    EXPECT_FALSE(s.clear_sig);
    // Numbers follow C notation: 0x2 is 2, and 010 is octal, so marginals_needed becomes 8.
    EXPECT_EQ(s.completes_needed, 2);
    EXPECT_EQ(s.marginals_needed, 8);
    EXPECT_EQ(s.verbose, 0);
    EXPECT_FALSE(s.text_mode);  // after Ctrl-Z nothing is read
}

TEST(Config, CountsBadValuesButNotUnknownKeywords) {
    Settings s;
    ConfigReport r = read_config_text(s,
                                      "armor = 1\n"
                                      "c = on\n"  // ambiguous: a message, no error
                                      "verbose = x\n"
                                      "myname = \"open\n"
                                      "pubring = never read\n",
                                      "config.txt");
    // The bad armor value, the bad number and the unclosed quote make three; the ambiguous "c"
    // adds only a message.
    EXPECT_EQ(r.errors, 3);
    EXPECT_TRUE(s.pub_ring.empty());  // reading stops after three errors
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.back(), "config.txt: 3 error(s) detected");
    // Index 1 because messages keep the order of the lines: the armor error comes first.
    EXPECT_EQ(r.messages[1], "config.txt: \"c\" is ambiguous");
}

TEST(Config, RejectsEightBitCharacters) {
    Settings s;
    ConfigReport r = read_config_text(s, "myname = J\xc3\xb6rg\n", "config.txt");
    // The character is two bytes in UTF-8 but counts as one error, and the value is dropped whole.
    EXPECT_EQ(r.errors, 1);
    EXPECT_TRUE(s.my_name.empty());
}

// The last argument, true, marks a setting from the command line. There batchmode and force may
// stand without a value, while armor may not.
TEST(Config, CommandLineSettings) {
    struct Case {
        const char* text;
        SettingOutcome outcome;
    };
    const Case cases[] = {
        {"batchmode", SettingOutcome::applied},
        {"force", SettingOutcome::applied},
        {"armor=on", SettingOutcome::applied},
        {"clearsig=1", SettingOutcome::error},
        {"armor on", SettingOutcome::error},
        {"armor", SettingOutcome::error},
        {"nosuchthing=1", SettingOutcome::unknown_keyword},
        {"verbose=zero", SettingOutcome::error},
    };
    for (const Case& c : cases) {
        // A new object for each case, so no case sees values set by an earlier one.
        Settings s;
        EXPECT_EQ(apply_setting(s, c.text, true).outcome, c.outcome) << c.text;
    }
    Settings s;
    EXPECT_EQ(apply_setting(s, "myname=Anna Lindqvist", true).outcome, SettingOutcome::applied);
    EXPECT_EQ(s.my_name, "Anna Lindqvist");
    // The message quotes the value, not the keyword: "1" is not a word that an on/off setting
    // knows.
    EXPECT_EQ(apply_setting(s, "clearsig=1", true).message, "unknown keyword: \"1\"");
    // Command-line-only keywords are unknown in the file.
    ConfigReport r = read_config_text(s, "batchmode = on\n", "config.txt");
    // Passed over without an error, so the flag keeps its value.
    EXPECT_EQ(r.errors, 0);
    EXPECT_FALSE(s.batch_mode);
}

}  // namespace
}  // namespace pgp26
