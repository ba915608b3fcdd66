// Which bytes a terminal would act on, how they are shown, and that only
// the text that came from keys and messages is escaped.
#include <gtest/gtest.h>

#include "bridge/terminal_controls.hpp"
#include "console/pager.hpp"

namespace pgp26 {
namespace {

TEST(TerminalControls, ControlBytesAreShownAsOctalEscapesAndLettersStay) {
    const std::pair<std::string, std::string> cases[] = {
        {"Anna <anna@example.org>", "Anna <anna@example.org>"},
        {"\x1b[31mred", "\\033[31mred"},
        {"title\x07", "title\\007"},
        {"tab\tline\n", "tab\\011line\\012"},
        {"del\x7f", "del\\177"},
        {"\xc2\x9b" "1m", "\\302\\2331m"},     // U+009B (CSI) in UTF-8
        {"\x9b" "2m", "\\2332m"},              // a lone C1 byte
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},  // UTF-8 letters
        {"\xe9t\xe9", "\xe9t\xe9"},            // Latin-1 letters
        {"\xe2\x82\xac \xf0\x9f\x98\x80", "\xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xc0\x9b", "\xc0\\233"},             // an overlong form is no UTF-8
        {"\xed\xa0\x80", "\xed\xa0\\200"},     // nor a surrogate
        {std::string("nul\0", 4), "nul\\000"},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(escape_terminal_controls(text), shown);
        EXPECT_EQ(holds_terminal_controls(text), text != shown);
    }
    EXPECT_EQ(escape_terminal_controls("a\nb\x1b", "\n"), "a\nb\\033");
}

TEST(TerminalControls, OnlyTheNotedTextsAreEscapedInWhatIsWritten) {
    note_untrusted_text("Plain Person");  // nothing to escape: not kept
    note_untrusted_text("Eve \x1b[31m");
    note_untrusted_text("Eve \x1b[31m <eve@example.org>");
    ASSERT_TRUE(any_untrusted_text());
    std::string written =
        "\n\aKey for user ID: Eve \x1b[31m <eve@example.org>\nAlso known as: Eve \x1b[31m\n"
        "\x1b[7mMore\x1b[0m Plain Person\n";
    EXPECT_EQ(escape_untrusted_texts(written),
              "\n\aKey for user ID: Eve \\033[31m <eve@example.org>\nAlso known as: Eve "
              "\\033[31m\n\x1b[7mMore\x1b[0m Plain Person\n");
}

TEST(TerminalControls, ThePagerShowsAMessagesControlsEscapedOnATerminal) {
    std::string shown;
    PagerIo io{nullptr, [&](std::string_view text) { shown += text; }, true};
    page_text("a\x1b[2Jb\tc\r\nnext\n", 1, io);
    EXPECT_EQ(shown, "a\\033[2Jb\tc\nnext\n");
}

}  // namespace
}  // namespace pgp26
