/*
 * Checks the conversions between CP437 codes and Unicode in both directions, and the plain ASCII
 * characters that can stand for the codes. A few fixed pairs pin down the table, and loops over
 * the code range check what must hold for whole runs of codes. The tests share no state and can
 * run in any order.
 */
#include "codec/cp437.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using codec::cp437_ascii_stand_in;
using codec::cp437_to_unicode;
using codec::unicode_to_cp437;

TEST(Cp437, CharactersTheScreensUse) {
    const struct {
        int code;
        char32_t shown;
    } cases[] = {
        {0, U' '},        {16, U'\u25BA'},  {17, U'\u25C4'},  {24, U'\u2191'},  {25, U'\u2193'},
        {65, U'A'},       {127, U'\u2302'}, {179, U'\u2502'}, {186, U'\u2551'}, {191, U'\u2510'},
        {196, U'\u2500'}, {201, U'\u2554'}, {205, U'\u2550'}, {218, U'\u250C'}, {250, U'\u00B7'},
        {251, U'\u221A'}, {254, U'\u25A0'}, {255, U' '},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(cp437_to_unicode(static_cast<std::uint8_t>(c.code))),
                  static_cast<std::uint32_t>(c.shown))
            << c.code;
    }
}

TEST(Cp437, EveryCodeHasItsOwnGlyphExceptTheBlanks) {
    std::set<char32_t> seen;
    // Codes 0 and 255 are left out because both show as a space, which code 32 already puts in the
    // set; insert would then report a repeat.
    for (int code = 1; code < 255; ++code) {
        const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(seen.insert(u).second) << "code " << code << " repeats another's glyph";
    }
}

TEST(Cp437, TypedCharactersGoBackToTheirCodes) {
    // 255 is checked apart: its glyph is U' ', the same input as for code 32, so the round trip
    // cannot yield 255. It is reached from U+00A0 instead.
    for (int code = 128; code < 255; ++code) {
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(code))), code);
    }
    EXPECT_EQ(unicode_to_cp437(U'\u00A0'), 255);
    EXPECT_EQ(unicode_to_cp437(U'x'), 'x');
    EXPECT_FALSE(unicode_to_cp437(U'\u20AC').has_value());  // euro sign
    EXPECT_FALSE(unicode_to_cp437(U'\u263A').has_value());  // the glyph of code 1
}

TEST(Cp437, AsciiStandInsArePrintable) {
    for (int code = 0; code < 256; ++code) {
        const char c = cp437_ascii_stand_in(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(c >= 32 && c < 127) << code;
        if (code >= 32 && code < 127) {
            EXPECT_EQ(c, code);
        }
    }
    EXPECT_EQ(cp437_ascii_stand_in(196), '-');
    EXPECT_EQ(cp437_ascii_stand_in(186), '|');
    EXPECT_EQ(cp437_ascii_stand_in(201), '+');
    EXPECT_EQ(cp437_ascii_stand_in(251), 'v');
    // A scroll bar's thumb (178) stands out from its track (176), and the
    // three shades from one another.
    EXPECT_EQ(cp437_ascii_stand_in(176), ':');
    EXPECT_EQ(cp437_ascii_stand_in(177), '%');
    EXPECT_EQ(cp437_ascii_stand_in(178), '#');
}

}  // namespace
