#include "pgp_runner/offer_key_pair.hpp"

#include <array>
#include <string_view>

#include "pgp_runner/run_pgp.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/input_widgets.hpp"
#include "screen/primitives.hpp"

namespace pgp_runner {

bool offer_key_pair() {
    using namespace screen;
    clear_screen();
    hide_cursor();
    draw_box(5, 5, 75, 16, colour::black, colour::magenta, 1);
    put_centered(7, colour::white, colour::magenta, "PGP Key Ring Not Found!");
    constexpr std::array<std::string_view, 6> lines{
        "The first step in using PGP is to create your \"key pair\" which",
        "consists of two files in the PGP directory:  SECRING.PGP and",
        "PUBRING.PGP.  They are your secret key ring and your public key",
        "ring, respectively.  To create them at this time answer \"yes\"",
        "below.  If you have already created a key pair, answer \"no\" and",
        "insure that the PGPPATH environment variable is set correctly.",
    };
    for (std::size_t i = 0; i < lines.size(); ++i)
        put_text(8, 9 + static_cast<int>(i), colour::yellow, colour::magenta, lines[i]);

    InputSettings& input = input_settings();
    use_magenta_question_colours();
    // The user must answer: the right button is refused, and the exit keys
    // stay Enter and the left button, so Esc does nothing.
    input.right_button_cancels = false;
    bool create = true;  // "Y" is shown first, so Enter alone creates the pair
    yes_no_prompt(25, 22, "Create Your Key Pair Now? ", 1, create);
    if (!create) return false;
    run_pgp("-kg");
    return true;
}

}  // namespace pgp_runner
