#pragma once
// The four passes of the parse, each over one listing into its list of the
// key ring, and what they share: how a listing is opened, how its header
// lines are passed over, and the small text tests.

#include <cstddef>
#include <string>
#include <string_view>

#include "codec/text_lines.hpp"
#include "keyring/key_ring.hpp"

namespace keyring {

// Each pass appends its list's placeholder when gathering failed or its
// listing is missing; a listing that could not be read leaves it empty.
void parse_fingerprints(const Listing& listing, bool gathered_ok,
                        KeyRing& ring);  // decides the layout
void parse_keys(const Listing& listing, bool gathered_ok, KeyRing& ring);
void parse_trust(const Listing& listing, bool gathered_ok, KeyRing& ring);
void parse_signatures(const Listing& listing, bool gathered_ok, KeyRing& ring);

// True when the pass has lines to read: the listing was read and gathering
// succeeded. Otherwise `append_placeholder` has been called when the
// placeholder is due (gathering failed, or the listing is missing).
template <class AppendPlaceholder>
bool listing_to_read(const Listing& listing, bool gathered_ok,
                     AppendPlaceholder append_placeholder) {
    if (!gathered_ok || listing.state == Listing::State::missing) {
        append_placeholder();
        return false;
    }
    return listing.state == Listing::State::read;
}

// Reads the header lines of a key view listing: the first three (an empty
// line, "Key ring: ...", the column header), or the first two when the
// second is already the column header (PGP leaves the "Key ring:" line out
// when its config says Verbose = 0). Each of the three lines missing is
// counted in the ring's missing_header_lines. Returns the column header
// (empty when it was missing).
std::string_view read_header_lines(codec::TextLines& lines, KeyRing& ring);

// Reads lines up to the header of the key check listing's trust table, or
// to the end. The header holds "KeyID", blanks, then "Trust"; PGP puts it
// at the start of its line, or right after a question it asked on the same
// line. (The check listing above the table has "Bits/KeyID" in its header
// and is passed over.)
void skip_to_trust_table(codec::TextLines& lines);
// True for the header line of the trust table.
bool is_trust_table_header(std::string_view line);
// Where the line that skip_to_trust_table stops at starts in the text;
// npos when the text has no trust table.
std::size_t trust_table_start(std::string_view text);

// trust_table_start for a text given a piece at a time (a listing read in
// blocks): it holds only the line not yet ended, until the table's header
// line is found; from then on it keeps the text from that line on. The
// lines are those of codec::TextLines over the whole text (a line ends at
// CR, LF or CR LF, a Ctrl-Z ends the text, a line is looked at in its
// first 255 characters), so that table() is text.substr(trust_table_start(text)).
class TrustTableFinder {
  public:
    // The next piece; true once the header line has been found.
    bool feed(std::string_view piece);
    // The end of the text: its last line counts without a line end.
    void finish();
    [[nodiscard]] bool found() const { return found_; }
    // The text from the header line on (empty while it is not found).
    std::string& table() { return found_ ? text_ : empty_; }

  private:
    std::string text_;  // before the header: the line not yet ended
    std::string empty_;
    bool found_ = false;
    bool ended_ = false;  // a Ctrl-Z was met before the header
};

// True when the line starts with "pub" or "sec": a key line as PGP prints
// it. (A further user ID line may hold "pub" or "sec" anywhere else, as in
// "<ann@secure.example>"; it is no key line.)
bool starts_key_line(std::string_view line);
// True for the key line of a revoked key in a key view listing: PGP shows
// "*** KEY REVOKED ***" where the user ID stands.
bool is_revoked_key_line(std::string_view line, const ListingLayout& layout);

// The text before the first occurrence of c; empty when c does not occur.
inline std::string_view before_first(std::string_view text, char c) {
    const auto at = text.find(c);
    if (at == std::string_view::npos) return {};
    return text.substr(0, at);
}

}  // namespace keyring
