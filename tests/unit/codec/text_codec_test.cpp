#include "codec/text_codec.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/cp437.hpp"

namespace {

using namespace codec;
using Lines = std::vector<std::string>;

TEST(TextCodec, LinesEndAtCrLfOrCrLfAndCtrlZEndsTheText) {
    const struct {
        std::string bytes;
        Lines lines;
        LineEnd end;
    } cases[] = {
        {"", {}, LineEnd::lf},
        {"\n", {""}, LineEnd::lf},
        {"a", {"a"}, LineEnd::lf},
        {"a\nb\n", {"a", "b"}, LineEnd::lf},
        {"a\r\nb\r\n", {"a", "b"}, LineEnd::cr_lf},
        {"a\rb", {"a", "b"}, LineEnd::cr},
        {"a\r\n\r\nb", {"a", "", "b"}, LineEnd::cr_lf},
        {"a\n\rb", {"a", "", "b"}, LineEnd::lf},  // LF, then a CR of its own
        {"a\r", {"a"}, LineEnd::cr},
        {"a\r\nb\x1A" "c\r\nd", {"a", "b"}, LineEnd::cr_lf},
        {"\x1A" "a\r\n", {}, LineEnd::lf},
        {"x\ny\r\n", {"x", "y"}, LineEnd::lf},  // the first line end counts
    };
    for (const auto& c : cases) {
        const DecodedText d = decode_text(c.bytes);
        EXPECT_EQ(d.lines, c.lines) << testing::PrintToString(c.bytes);
        EXPECT_EQ(d.format.line_end, c.end) << testing::PrintToString(c.bytes);
    }
}

TEST(TextCodec, Utf8IsReadAsCharactersAnythingElseByteForByte) {
    // "Grüße" in UTF-8, and the same word in CP437 bytes (ü 129, ß 225).
    const DecodedText utf8 = decode_text("Gr\xC3\xBC\xC3\x9F" "e\n");
    EXPECT_EQ(utf8.format.encoding, TextEncoding::utf8);
    EXPECT_EQ(utf8.lines, Lines{"Gr\x81\xE1" "e"});
    EXPECT_EQ(utf8.missing, 0u);

    const DecodedText cp437 = decode_text("Gr\x81\xE1" "e\n");
    EXPECT_EQ(cp437.format.encoding, TextEncoding::cp437);
    EXPECT_EQ(cp437.lines, Lines{"Gr\x81\xE1" "e"});

    // One bad sequence anywhere makes the whole file bytes.
    const DecodedText mixed = decode_text("\xC3\xBC\n\xFF\n");
    EXPECT_EQ(mixed.format.encoding, TextEncoding::cp437);
    EXPECT_EQ(mixed.lines, (Lines{"\xC3\xBC", "\xFF"}));
}

TEST(TextCodec, CharactersThatCp437LacksAreMarkedAndCounted) {
    // A euro sign, a smiley (the glyph of code 1, not the control code) and
    // a Chinese character, between letters.
    const DecodedText d = decode_text("a\xE2\x82\xAC" "b\xE2\x98\xBA" "c\xE4\xB8\xAD\n");
    EXPECT_EQ(d.format.encoding, TextEncoding::utf8);
    EXPECT_EQ(d.lines, Lines{"a\xFE" "b\xFE" "c\xFE"});
    EXPECT_EQ(d.missing, 3u);
    std::string cells;
    EXPECT_EQ(decode_line("\xE2\x82\xAC", TextEncoding::utf8, cells, '?'), 1u);
    EXPECT_EQ(cells, "?");
}

TEST(TextCodec, MalformedUtf8IsNotUtf8) {
    const std::string bad[] = {
        "\x80",             // a lone continuation byte
        "\xC3",             // cut short
        "\xC3\x28",         // a second byte that does not continue
        "\xC0\xAF",         // an overlong "/"
        "\xE0\x80\xAF",     // overlong in three bytes
        "\xED\xA0\x80",     // a surrogate
        "\xF4\x90\x80\x80", // past U+10FFFF
        "\xF8\x88\x80\x80\x80",
    };
    for (const std::string& b : bad)
        EXPECT_FALSE(is_utf8(b)) << testing::PrintToString(b);
    EXPECT_TRUE(is_utf8(""));
    EXPECT_TRUE(is_utf8("plain ASCII\t\r\n"));
    EXPECT_TRUE(is_utf8("\xF0\x9F\x98\x80"));  // a character outside the basic plane
}

TEST(TextCodec, EveryCellGoesBackToTheBytesItCameFrom) {
    std::string all;
    for (int code = 0; code < 256; ++code)
        if (code != '\r' && code != '\n' && code != 0x1A) all.push_back(static_cast<char>(code));

    // UTF-8: each cell is written as its character and read back as itself.
    std::string utf8;
    encode_line(all, TextEncoding::utf8, utf8);
    ASSERT_TRUE(is_utf8(utf8));
    std::string back;
    EXPECT_EQ(decode_line(utf8, TextEncoding::utf8, back), 0u);
    EXPECT_EQ(back, all);
    std::string nbsp;
    encode_line("\xFF", TextEncoding::utf8, nbsp);
    EXPECT_EQ(nbsp, "\xC2\xA0");

    // CP437: the bytes themselves.
    std::string raw;
    encode_line(all, TextEncoding::cp437, raw);
    EXPECT_EQ(raw, all);
}

TEST(TextCodec, TabsGoToTheNextMultipleOfEight) {
    EXPECT_EQ(expand_tabs("\tx"), std::string(8, ' ') + "x");
    EXPECT_EQ(expand_tabs("abc\tx"), "abc     x");
    EXPECT_EQ(expand_tabs("1234567\tx"), "1234567 x");
    EXPECT_EQ(expand_tabs("12345678\tx"), "12345678        x");
    EXPECT_EQ(expand_tabs("a\t\tb"), "a" + std::string(15, ' ') + "b");
    EXPECT_EQ(expand_tabs("no tabs"), "no tabs");
}

}  // namespace
