// The pieces of the message commands that need no gpg: PGP's file names,
// the -p name rule, and the packet splitter of -b.
#include <bzlib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "files/names.hpp"
#include "files/output.hpp"
#include "messages/packets.hpp"

namespace pgp26 {
namespace {

// Checks the file name rules and the packet code in memory, without running a program or touching
// a disk. Tables cover the names, while the message tests build their input with the helpers
// below: literal_body makes the contents of a literal packet, old_packet and partial_packet put
// headers around a body, and deflated and bzipped compress it. These nest, so a compressed message
// is a packet whose body is an algorithm byte followed by further packets. The results go to
// split_signed_message or classify_message, and what comes back is compared with the pieces that
// went in.
TEST(MessageNames, OnlyPgpExtensionsCountOnUnix) {
    struct Case {
        std::string input, extension, expected;
    };
    const Case cases[] = {
        {"letter.txt", ".pgp", "letter.txt.pgp"},       {"letter.asc", ".pgp", "letter.pgp"},
        {"dir.v2/letter", ".asc", "dir.v2/letter.asc"}, {"LETTER.PGP", ".asc", "LETTER.asc"},
        {"letter.sig", ".sig", "letter.sig"},           {".asc", ".pgp", ".asc.pgp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replace_extension(c.input, c.extension), c.expected) << c.input;
    }
    EXPECT_EQ(drop_pgp_extension("msg/letter.txt.asc"), "msg/letter.txt");
    EXPECT_EQ(drop_pgp_extension("letter.txt"), "letter.txt");
}

TEST(MessageNames, SenderNameIsReducedToItsBaseNameOrRefused) {
    struct Case {
        std::string stored;
        std::optional<std::string> used;
    };
    // Only the part after the last '/' counts, so "a/.." is judged as ".." and refused, and "dir/"
    // leaves nothing. Control characters, DEL included, are refused because they could act on a
    // terminal when the name is shown. Bytes above 0x7F pass, which keeps UTF-8 names whole.
    const Case cases[] = {
        {"letter.txt", "letter.txt"},
        {"../../etc/passwd", "passwd"},
        {"/tmp/x", "x"},
        {"C:\\MSG\\LETTER.TXT", "C:\\MSG\\LETTER.TXT"},  // no '/': one name on Unix
        {"", std::nullopt},
        {"dir/", std::nullopt},
        {".", std::nullopt},
        {"a/..", std::nullopt},
        {"tab\there", std::nullopt},
        {"del\x7f", std::nullopt},
        {"esc\x1b[2J", std::nullopt},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const Case& c : cases) {
        std::string refusal;
        EXPECT_EQ(original_file_name(c.stored, refusal), c.used) << c.stored;
        // The call above fills in refusal, so this check has to follow it. A reason must be given
        // exactly when no name is returned.
        EXPECT_EQ(refusal.empty(), c.used.has_value()) << c.stored;
    }
}

// Lays out a literal packet's body: format letter, one byte of name length, the name, four date
// bytes, then the data. The name must therefore stay within 255 bytes. Format 't', name "a" and
// data "xyz" give 1 + 1 + 1 + 4 + 3 = 10 bytes.
std::string literal_body(char format, const std::string& name, const std::string& data) {
    std::string body;
    body.push_back(format);
    body.push_back(static_cast<char>(name.size()));
    body += name;
    body += std::string("\x5f\x00\x00\x01", 4);
    return body + data;
}

// Builds an old-format packet, where the tag sits in bits 2 to 5 and the length type in the lowest
// two. Types 0, 1 and 2 write one, two or four length bytes, high byte first; the caller must pick
// one that fits. Tag 2, type 1 and 80 bytes give 0x89 0x00 0x50. Type 3 writes no length, so the
// body runs to the end of the input and nothing may follow it.
std::string old_packet(int tag, const std::string& body, int length_type) {
    std::string out;
    out.push_back(static_cast<char>(0x80 | (tag << 2) | length_type));
    std::size_t n = body.size();
    if (length_type == 0) out.push_back(static_cast<char>(n));
    if (length_type == 1) {
        out.push_back(static_cast<char>(n >> 8));
        out.push_back(static_cast<char>(n & 0xFF));
    }
    if (length_type == 2) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((n >> shift) & 0xFF));
    }
    return out + body;
}

// New format, the body cut into partial lengths of 512 bytes.
std::string partial_packet(int tag, const std::string& body) {
    std::string out(1, static_cast<char>(0xC0 | tag));
    std::size_t pos = 0;
    // The comparison is strict because a partial piece may not be the last one: 1 to 512 bytes of
    // a non-empty body remain for the final, ordinary length. A body of 700 bytes gives one piece
    // of 512 and a rest of 188.
    while (body.size() - pos > 512) {
        out.push_back(static_cast<char>(0xE9));  // 1 << 9
        out += body.substr(pos, 512);
        pos += 512;
    }
    std::size_t rest = body.size() - pos;
    if (rest < 192) {
        out.push_back(static_cast<char>(rest));
    } else {
        // Two-byte form for a rest of 192 or more. For 383 bytes, 383 - 192 = 191 gives the bytes
        // 192 and 191.
        out.push_back(static_cast<char>(((rest - 192) >> 8) + 192));
        out.push_back(static_cast<char>((rest - 192) & 0xFF));
    }
    return out + body.substr(pos);
}

// The sign of window_bits picks the wrapping: -15 gives bare deflate data, 15 adds the zlib header
// and checksum. OpenPGP uses the first for algorithm 1 and the second for algorithm 2.
std::string deflated(const std::string& data, int window_bits) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
    // The buffer takes the worst case, so a single deflate call with Z_FINISH can complete. It is
    // cut to the real size afterwards.
    std::string out(compressBound(static_cast<uLong>(data.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string bzipped(const std::string& data) {
    std::string out(data.size() + data.size() / 100 + 700, '\0');
    // Goes in as the size of the buffer and comes back as the number of bytes written.
    unsigned length = static_cast<unsigned>(out.size());
    BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(data.data()),
                             static_cast<unsigned>(data.size()), 9, 0, 0);
    out.resize(length);
    return out;
}

TEST(MessagePackets, SplitsLiteralAndSignatureInEveryHeaderAndCompressionForm) {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + " of the signed text\n";
    const std::string one_pass = old_packet(4, std::string(13, '\x01'), 0);
    const std::string signature = old_packet(2, std::string(80, '\x02'), 1);
    // The 200 lines make 5490 bytes of text and a body of 5503, so the literal spans ten pieces of
    // 512 and a rest of 383. The splitter has to join them without leaving length bytes in the
    // text.
    const std::string literal_long = partial_packet(11, literal_body('b', "big.txt", text));
    const std::string inner = one_pass + literal_long + signature;

    struct Case {
        std::string name;
        std::string message;
    };
    const Case cases[] = {
        {"plain packets", inner},
        {"uncompressed packet", old_packet(8, std::string(1, '\0') + inner, 3)},
        {"raw deflate, indeterminate length", old_packet(8, "\x01" + deflated(inner, -15), 3)},
        {"zlib, four-byte length", old_packet(8, "\x02" + deflated(inner, 15), 2)},
        {"bzip2, partial lengths", partial_packet(8, "\x03" + bzipped(inner))},
        {"marker first", old_packet(10, "PGP", 0) + inner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitResult split = split_signed_message(c.message);
        ASSERT_EQ(split.error, SplitError::none);
        EXPECT_EQ(split.message.literal.name, "big.txt");
        EXPECT_EQ(split.message.literal.data, text);
        // The signature must come back with its header, byte for byte, and without the one-pass
        // packet that stood before the literal.
        EXPECT_EQ(split.message.signatures, signature);
    }
}

TEST(MessagePackets, RefusesBrokenInput) {
    const std::string literal = old_packet(11, literal_body('t', "a", "xyz"), 0);
    // The header still promises 10 bytes of body while 9 remain.
    EXPECT_EQ(split_signed_message(literal.substr(0, literal.size() - 1)).error,
              SplitError::malformed);
    EXPECT_EQ(split_signed_message("plain text").error, SplitError::malformed);
    EXPECT_EQ(split_signed_message(old_packet(8,
                                              "\x02"
                                              "garbage",
                                              3))
                  .error,
              SplitError::decompression);
    // No decompressor goes with algorithm 7. The literal is written in two parts because 'd' and
    // 'a' are hex digits and would otherwise be read as part of the \x07 escape.
    EXPECT_EQ(split_signed_message(old_packet(8,
                                              "\x07"
                                              "data",
                                              3))
                  .error,
              SplitError::decompression);
    EXPECT_EQ(split_signed_message(old_packet(2, "sig", 0)).error, SplitError::no_literal);
    // A new-format signature packet in partial lengths comes out whole.
    std::string sig_body(700, '\x05');
    // The 700 bytes arrive as 512 and 188. Reading the result back as packets compares the joined
    // body and leaves open which header form the splitter writes.
    SplitResult split = split_signed_message(literal + partial_packet(2, sig_body));
    ASSERT_EQ(split.error, SplitError::none);
    auto packets = read_packets(split.message.signatures);
    ASSERT_TRUE(packets);
    ASSERT_EQ(packets->size(), 1u);
    EXPECT_EQ((*packets)[0].body, sig_body);
}

TEST(MessagePackets, ClassifiesFilesByTheirFirstPacketOrArmor) {
    struct Case {
        std::string head;
        MessageKind kind;
    };
    // Binary input is judged by the tag in its first byte, in old or new format. For armor the
    // BEGIN line is enough, except for PGP MESSAGE, where the first packet inside decides between
    // public-key and conventional encryption. Text before the armor is skipped, and a missing END
    // line does no harm, so the head of a file is sufficient.
    const Case cases[] = {
        {old_packet(1, "x", 0), MessageKind::public_key_encrypted},
        {std::string("\xc1\x01x", 3), MessageKind::public_key_encrypted},
        {old_packet(3, "x", 0), MessageKind::conventional_encrypted},
        {old_packet(2, "x", 0), MessageKind::detached_signature},
        {old_packet(8, "x", 3), MessageKind::signed_message},
        {old_packet(6, "x", 0), MessageKind::keys},
        {"-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\ntext\n", MessageKind::clear_signed},
        {"junk first\n-----BEGIN PGP SIGNATURE-----\n\niQ==\n", MessageKind::detached_signature},
        {"-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQ==\n", MessageKind::keys},
        // 0x84 (tag 1) in base64.
        {"-----BEGIN PGP MESSAGE-----\nComment: x\n\nhF4D\n-----END PGP MESSAGE-----\n",
         MessageKind::public_key_encrypted},
        {"-----BEGIN PGP MESSAGE-----\n\njA0E\n", MessageKind::conventional_encrypted},
        {"Dear friend,\n", MessageKind::unknown},
        {"", MessageKind::unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classify_message(c.head), c.kind) << c.head;
    }
}

}  // namespace
}  // namespace pgp26
