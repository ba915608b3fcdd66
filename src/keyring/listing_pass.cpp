/*
 * Gives the passes over the listing files their common steps: opening a listing or adding its
 * placeholder, getting past its header, and testing or splitting a line. A pass opens its reader
 * first, then calls the header function that suits the listing, which leaves the reader at the
 * first line after the header.
 */
#include "keyring/listing_pass.hpp"

#include <cstdint>

#include "keyring/listing_files.hpp"
#include "screen/environment_error.hpp"
#include "screen/utilities.hpp"

namespace keyring {
namespace {
constexpr std::uint8_t key_data_error = 2;
}

bool open_listing(platform::TextReader& reader, bool gathered_ok, int n,
                  void (*append_placeholder)()) {
    const std::string path = listing_path(n);
    if (!gathered_ok || !screen::file_exists(path)) {
        append_placeholder();
        return false;
    }
    return reader.open(path);
}

std::string read_header_lines(platform::TextReader& reader) {
    std::string line;
    for (int i = 1; i <= 3; ++i) {
        if (reader.eof()) {
            screen::environment_error(key_data_error);
            // Clearing keeps an earlier line from being returned as the third; a one-line file
            // shows the error screen twice and returns an empty text.
            line.clear();
        } else {
            line = reader.read_line();
        }
    }
    return line;
}

void skip_to_check_header(platform::TextReader& reader) {
    while (!reader.eof()) {
        if (reader.read_line().find("KeyID") != std::string::npos) return;
    }
}

bool is_key_line(std::string_view line) {
    return line.find("pub") != std::string_view::npos || line.find("sec") != std::string_view::npos;
}

// A missing c gives an empty text, not the whole one. Blanks before c stay: "Ann <a@b>" cut at '<'
// gives "Ann " with its last blank.
std::string_view before_first(std::string_view text, char c) {
    const auto at = text.find(c);
    if (at == std::string_view::npos) return {};
    return text.substr(0, at);
}

}  // namespace keyring
