/*
 * Checks the packet reader and the message classifier, first on hand-built bytes and then on what
 * a real gpg produces. The first test feeds read_packets literal headers, so lengths and tags can
 * be worked out by hand. The second makes a key in a temporary gpg home, has gpg write several
 * kinds of output from one small text, and passes each to inspect_message; signed messages go on
 * through split_signed_message and back into read_packets.
 */
#include "openpgp_packets.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support.hpp"

namespace pgp26 {
namespace {

TEST(OpenPgpPackets, ReadsOldAndNewHeadersWithPartialLengths) {
    // old format, tag 11, one-byte length; new format, tag 2, partial
    // lengths (2 bytes, then the 1-byte rest).
    std::string data = std::string("\xac\x03", 2) + "abc" + std::string("\xc2\xe1", 2) + "xy" +
                       std::string("\x01", 1) + "z";
    // In bits 0xac is 10 1011 00: old format, tag 11, one-byte length. 0xc2 is 11 000010: new
    // format, tag 2. The length byte 0xe1 announces a partial chunk of 2^1 = 2 bytes, so "xy" and
    // the final "z" must be joined into one body.
    auto packets = read_packets(data);
    ASSERT_TRUE(packets);
    ASSERT_EQ(packets->size(), 2u);
    EXPECT_EQ((*packets)[0].tag, 11);
    EXPECT_EQ((*packets)[0].body, "abc");
    EXPECT_EQ((*packets)[1].tag, 2);
    EXPECT_EQ((*packets)[1].body, "xyz");
    // A body of 300 bytes is more than a one-byte length can state, so the writer has to use a
    // longer length form that the reader understands.
    EXPECT_EQ(read_packets(write_packet({2, std::string(300, 'q')}))->front().body.size(), 300u);
    // The first byte of a packet has its top bit set; 'p' is 0x70 and has not.
    EXPECT_FALSE(read_packets("plain text"));
}

TEST(OpenPgpPackets, TellsWhatGpgMadeAndSplitsSignatures) {
    pgp_test::TempDir dir;
    std::string home = dir / "h";
    mkdir(home.c_str(), 0700);
    ASSERT_TRUE(pgp_test::gpg(
                    home, {"--quick-generate-key", "T <t@x>", "future-default", "default", "never"})
                    .ok());
    pgp_test::write_text(dir / "m.txt", "hello\n");
    auto made = [&](std::vector<std::string> args) {
        // "--output -" sends the result to standard output, which is what r.out returns; the file
        // name has to come after the options.
        args.insert(args.end(), {"--output", "-", dir / "m.txt"});
        auto r = pgp_test::gpg(home, args);
        EXPECT_TRUE(r.ok()) << r.err;
        return r.out;
    };
    EXPECT_EQ(inspect_message(made({"--armor", "-r", "T", "--encrypt"})).kind,
              MessageKind::public_key_encrypted);
    EXPECT_EQ(inspect_message(made({"-r", "T", "--encrypt"})).recipients.size(), 1u);
    EXPECT_EQ(inspect_message(made({"--armor", "--clearsign"})).kind, MessageKind::clear_signed);
    EXPECT_EQ(inspect_message(made({"--armor", "--detach-sign"})).kind,
              MessageKind::detached_signature);
    EXPECT_EQ(inspect_message(made({"--passphrase", "x", "--symmetric"})).kind,
              MessageKind::conventionally_encrypted);
    EXPECT_EQ(inspect_message(pgp_test::gpg(home, {"--armor", "--export"}).out).kind,
              MessageKind::keys);
    EXPECT_EQ(inspect_message("just words\n").kind, MessageKind::not_pgp);
    // gpg's compression algorithms: 0 is none, 1 ZIP, 2 ZLIB and 3 BZIP2. The signature and text
    // must come out the same whichever one wraps them.
    for (const char* level : {"0", "1", "2", "3"}) {
        std::string signed_message = made({"--compress-algo", level, "--sign"});
        EXPECT_EQ(inspect_message(signed_message).kind, MessageKind::signed_message);
        auto split = split_signed_message(signed_message);
        ASSERT_TRUE(split) << level;
        EXPECT_EQ(split->literal, "hello\n");
        // The split-off signatures are themselves a packet stream, here one packet of tag 2, a
        // signature.
        auto sigs = read_packets(split->signatures);
        ASSERT_TRUE(sigs);
        ASSERT_EQ(sigs->size(), 1u);
        EXPECT_EQ(sigs->front().tag, 2);
    }
}

}  // namespace
}  // namespace pgp26
