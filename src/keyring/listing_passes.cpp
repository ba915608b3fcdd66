#include "keyring/listing_passes.hpp"

#include <algorithm>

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
    // The search goes on after a "KeyID" that doesn't fit, since the header may stand later in the
    // same line.
    for (auto at = line.find("KeyID"); at != std::string_view::npos;
         at = line.find("KeyID", at + 1)) {
        const std::string_view after = line.substr(at + 5);
        const auto word = after.find_first_not_of(' ');
        // At least one blank must part the words: "KeyID   Trust" gives word 3 and matches,
        // "KeyIDTrust" gives 0 and doesn't. The npos test must precede substr, which would throw.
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

namespace {

// Where the first header line of the lines in `text` starts (npos: none),
// as TextLines reads them: each occurrence of "KeyID" tried in its line, in
// the line's first 255 characters.
std::size_t header_line_in(std::string_view text) {
    for (std::size_t at = text.find("KeyID"); at != std::string_view::npos;) {
        const std::size_t before = text.find_last_of("\r\n", at);
        const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        if (is_trust_table_header(text.substr(start, std::min<std::size_t>(end - start, 255))))
            return start;
        at = text.find("KeyID", end);
    }
    return std::string_view::npos;
}

}  // namespace

bool TrustTableFinder::feed(std::string_view piece) {
    if (found_) {
        text_.append(piece);
        return true;
    }
    if (ended_) return false;
    // A Ctrl-Z ends the lines: the header is looked for before it only
    // (what comes after the header is kept all the same).
    const std::size_t z = piece.find('\x1A');
    const std::string_view lines = piece.substr(0, z);
    // The line the last piece left open, up to its end in this one.
    std::size_t from = 0;
    if (!text_.empty()) {
        const std::size_t end = lines.find_first_of("\r\n");
        if (end == std::string_view::npos && z == std::string_view::npos) {
            text_.append(piece);
            return false;
        }
        from = end == std::string_view::npos ? lines.size() : end;
        text_.append(lines.substr(0, from));
        if (header_line_in(text_) == 0) {
            text_.append(piece.substr(from));
            found_ = true;
            return true;
        }
        text_.clear();
    }
    // The piece's own lines, searched where they are; the last one, when it
    // has no end yet, waits for the next piece.
    const std::size_t last_end = lines.find_last_of("\r\n");
    const std::size_t searched =
        z != std::string_view::npos ? lines.size()
                                    : (last_end == std::string_view::npos || last_end < from ? from
                                                                                              : last_end + 1);
    if (searched > from) {
        const std::size_t at = header_line_in(lines.substr(from, searched - from));
        if (at != std::string_view::npos) {
            text_.assign(piece.substr(from + at));
            found_ = true;
            return true;
        }
    }
    if (z != std::string_view::npos) {
        ended_ = true;
        std::string().swap(text_);
        return false;
    }
    text_.assign(lines.substr(searched));
    return false;
}

void TrustTableFinder::finish() {
    if (found_ || ended_) return;
    if (!text_.empty() && header_line_in(text_) == 0) {
        found_ = true;
        return;
    }
    std::string().swap(text_);
}

bool is_revoked_key_line(std::string_view line, const ListingLayout& layout) {
    return codec::trimmed(cut(line, layout.view_user_id)) == "*** KEY REVOKED ***";
}

bool starts_key_line(std::string_view line) {
    return line.starts_with("pub") || line.starts_with("sec");
}

}  // namespace keyring
