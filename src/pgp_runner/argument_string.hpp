#pragma once
// The argument string handed to PGP, as it is built piece by piece. It is a
// text of capacity 8,192 (room for two whole paths and the rest of a command
// line) that also remembers whether it can still be passed as
// meant: a piece that did not fit, or a file name that cannot be made one
// word, would make PGP act on a cut or split command line, so run_pgp
// refuses such a string instead of running it.

#include <cstdint>
#include <string>
#include <string_view>

#include "codec/fixed_text.hpp"

namespace pgp_runner {

class ArgumentString {
  public:
    using Text = codec::FixedText<8192>;

    enum class Fault : std::uint8_t {
        none,
        too_long,           // a piece did not fit in the capacity
        quote_in_file_name  // a file name with a double quote cannot be one word
    };

    ArgumentString() = default;
    // A string that starts with `text` ("-kg", "-c ", ...).
    ArgumentString(std::string_view text);  // NOLINT: implicit by design
    ArgumentString(const char* text) : ArgumentString(std::string_view(text)) {}  // NOLINT

    // Appends a literal piece, a setting or a quoted user ID as it stands.
    ArgumentString& operator+=(std::string_view piece);
    // Appends a file name so that PGP receives it as exactly one word, and
    // as a name (platform::path_as_argument), between double quotes when it
    // holds a blank.
    ArgumentString& add_file(std::string_view path);
    void clear();

    [[nodiscard]] const Text& text() const { return text_; }
    [[nodiscard]] Fault fault() const { return fault_; }
    [[nodiscard]] bool usable() const { return fault_ == Fault::none; }

  private:
    void note(Fault f);

    Text text_;
    Fault fault_ = Fault::none;
};

}  // namespace pgp_runner
