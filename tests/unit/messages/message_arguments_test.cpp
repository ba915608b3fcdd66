/*
 * Checks the text that the option marks turn into, as plain string functions: no screen, no
 * console and no PGP run are involved. The marks, the file and the recipients go in, and the
 * argument string comes out to be compared whole, so the order of letters and blanks counts too.
 * The last test covers the path of the decrypted file, derived from the encrypted one's path
 * alone.
 */
#include "messages/message_arguments.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using messages::OptionMarks;

// Short names keep the tables of marks below readable as rows of crosses and blanks.
constexpr bool X = true, o = false;

TEST(EncryptionArgumentsTest, TheLettersFollowTheMarkedOptions) {
    const std::string recipients = "\"Alice Smith\" \"Bob Jones\" ";
    struct Case {
        OptionMarks marked;  // sign, shred, view only, clear sign
        std::string expected;
    };
    // Without a clear signature the letters are "-at", then s, w and m as marked, then e. With one
    // they are "-sat" and the marked letters with no e, and "+clearsig=on" comes before the file.
    // Signing as well then gives a second s, as in "-sats".
    const Case cases[] = {
        {{o, o, o, o}, "-ate /msg/letter.txt " + recipients},
        {{X, o, o, o}, "-atse /msg/letter.txt " + recipients},
        {{X, X, o, o}, "-atswe /msg/letter.txt " + recipients},
        {{o, o, X, o}, "-atme /msg/letter.txt " + recipients},
        {{o, o, o, X}, "-sat +clearsig=on /msg/letter.txt " + recipients},
        {{X, o, o, X}, "-sats +clearsig=on /msg/letter.txt " + recipients},
        {{o, X, X, X}, "-satwm +clearsig=on /msg/letter.txt " + recipients},
        {{X, X, X, X}, "-satswm +clearsig=on /msg/letter.txt " + recipients},
        {{X, X, X, o}, "-atswme /msg/letter.txt " + recipients},
    };
    for (const Case& c : cases) {
        const pgp_runner::ArgumentString args =
            messages::encryption_arguments(c.marked, "/msg/letter.txt", recipients);
        EXPECT_EQ(args.text().str(), c.expected);
        EXPECT_TRUE(args.usable());
    }
}

TEST(EncryptionArgumentsTest, TheFileIsOneWordAndTooMuchIsRefusedNotCut) {
    EXPECT_EQ(messages::encryption_arguments({}, "/my mail/letter.txt", "\"Bob\" ").text().str(),
              "-ate \"/my mail/letter.txt\" \"Bob\" ");
    std::string many;
    // The text is 28 characters long, so the loop stops at 322 copies, 9,016 characters, more than
    // an argument string holds.
    while (many.size() < 9000)
        many += "\"Somebody With A Long Name\" ";
    EXPECT_FALSE(messages::encryption_arguments({}, "/m.txt", many).usable());
    EXPECT_FALSE(messages::encryption_arguments({}, "/say \"hi\".txt", "\"Bob\" ").usable());
}

TEST(DecryptionArgumentsTest, TheLettersFollowTheMarkedItems) {
    struct Case {
        OptionMarks marked;  // d, p, b, m
        std::string expected;
    };
    const Case cases[] = {
        {{o, o, o, o}, " /msg/letter.asc"},  // no lone "-"
        {{X, o, o, o}, "-d /msg/letter.asc"},
        {{X, X, o, o}, "-dp /msg/letter.asc"},
        {{o, o, X, o}, "-b /msg/letter.asc"},
        {{o, o, o, X}, "-m /msg/letter.asc"},
        {{X, X, X, X}, "-dpbm /msg/letter.asc"},
        {{o, X, o, X}, "-pm /msg/letter.asc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messages::decryption_arguments(c.marked, "/msg/letter.asc").text().str(),
                  c.expected);
    // With no marks the string still starts with the blank that would follow the letters.
    EXPECT_EQ(messages::decryption_arguments({}, "/in box/letter.asc").text().str(),
              " \"/in box/letter.asc\"");
}

TEST(PlaintextNameTest, ThePathWithoutTheExtensionOfItsLastComponent) {
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"/msg/letter.asc", "/msg/letter"},
        {"letter.pgp", "letter"},
        {"/msg/letter.txt.asc", "/msg/letter.txt"},
        {"/home/me/.pgp/letter.asc", "/home/me/.pgp/letter"},  // not the hidden folder's dot
        {"/pgp.dir/letter.asc", "/pgp.dir/letter"},
        {"./in.box/x.y.z", "./in.box/x.y"},
        {"/pgp.dir/letter", ""},  // no extension: no plaintext name
        {"/home/me/.letter", ""},  // a hidden file's dot starts no extension
        {".asc", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messages::plaintext_name(c.path), c.expected) << c.path;
}

}  // namespace
