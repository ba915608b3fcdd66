#include "pgp_runner/argument_string.hpp"

#include <string>

#include "platform/files.hpp"

namespace pgp_runner {

ArgumentString::ArgumentString(std::string_view text) {
    *this += text;
}

void ArgumentString::note(Fault f) {
    if (fault_ == Fault::none) fault_ = f;
}

ArgumentString& ArgumentString::operator+=(std::string_view piece) {
    if (!text_.append(piece)) note(Fault::too_long);
    return *this;
}

ArgumentString& ArgumentString::add_file(std::string_view path) {
    // PGP's command line is split into words at blanks, and a pair of double
    // quotes keeps blanks inside one word; nothing can carry a double quote.
    if (path.find('"') != std::string_view::npos) note(Fault::quote_in_file_name);
    const std::string name = platform::path_as_argument(path);
    if (name.find(' ') == std::string::npos) return *this += name;
    return *this += '"' + name + '"';
}

void ArgumentString::clear() {
    text_.clear();
    fault_ = Fault::none;
}

}  // namespace pgp_runner
