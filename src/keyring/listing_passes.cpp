#include "keyring/listing_passes.hpp"

#include "codec/text.hpp"

namespace keyring {

namespace {

// The column header of a key view listing: "Type Bits/KeyID ..." (2.6.3),
// "Type bits/keyID ..." (2.6.2 and 2.3a).
bool is_column_header(std::string_view line) { return line.starts_with("Type "); }

}  // namespace

std::string_view read_header_lines(codec::TextLines& lines, KeyRing& ring) {
    std::string_view line;
    for (int i = 1; i <= 3; ++i) {
        if (lines.eof()) {
            ++ring.missing_header_lines;
            line = {};
        } else {
            line = lines.read_line();
            if (i == 2 && is_column_header(line)) return line;
        }
    }
    return line;
}

bool is_trust_table_header(std::string_view line) {
    for (auto at = line.find("KeyID"); at != std::string_view::npos;
         at = line.find("KeyID", at + 1)) {
        const std::string_view after = line.substr(at + 5);
        const auto word = after.find_first_not_of(' ');
        if (word != 0 && word != std::string_view::npos && after.substr(word, 5) == "Trust")
            return true;
    }
    return false;
}

void skip_to_trust_table(codec::TextLines& lines) {
    while (!lines.eof()) {
        if (is_trust_table_header(lines.read_line())) return;
    }
}

std::size_t trust_table_start(std::string_view text) {
    codec::TextLines lines(text);
    while (!lines.eof()) {
        const std::string_view line = lines.read_line();
        if (is_trust_table_header(line)) return static_cast<std::size_t>(line.data() - text.data());
    }
    return std::string_view::npos;
}

bool is_revoked_key_line(std::string_view line, const ListingLayout& layout) {
    return codec::trimmed(cut(line, layout.view_user_id)) == "*** KEY REVOKED ***";
}

bool starts_key_line(std::string_view line) {
    return line.starts_with("pub") || line.starts_with("sec");
}

std::string_view before_first(std::string_view text, char c) {
    const auto at = text.find(c);
    if (at == std::string_view::npos) return {};
    return text.substr(0, at);
}

}  // namespace keyring
