#include "keys/key_details.hpp"

#include <algorithm>
#include <string>

#include "codec/text.hpp"
#include "keys/own_key.hpp"
#include "keys/shown_text.hpp"
#include "keys/user_id_list.hpp"
#include "screen/display.hpp"
#include "screen/primitives.hpp"

namespace keys {
namespace {

using screen::colour::blue;
using screen::colour::light_grey;
using screen::colour::light_red;
using screen::colour::yellow;

// The last column inside the details box.
constexpr int last_column = 79;

// A value written from `col` on, kept inside the box and left of `before`
// (the next thing on the row), so that it never runs over a label or into
// the next row.
void put_value(int col, int row, std::string_view text, int fg = yellow,
               int before = last_column + 1) {
    const int room = before - col;
    // A negative room would become a huge length in the cast below and let the whole text through.
    if (room <= 0) return;
    screen::put_text(col, row, fg, blue, text.substr(0, static_cast<std::size_t>(room)));
}

// The panel's rows, moved down as a block on a screen taller than 25 rows.
struct Panel {
    int dy = 0;
    void put(int col, int row, std::string_view text, int fg = yellow,
             int before = last_column + 1) const {
        put_value(col, row + dy, text, fg, before);
    }
};

std::string_view without_blanks_around(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    // Text of blanks only has no first character to cut from; substr would throw on npos.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void show_state(const KeyValues& key, const Panel& p) {
    std::string state;
    if (key.revoked) state = "Key has been revoked.";
    if (key.disabled) state += state.empty() ? "Key is disabled." : "  Key is disabled.";
    if (!state.empty()) p.put(8, 12, state, light_red);
}

// `name` is the shown name as the listing's bytes (my_name is compared with
// them), `cells` the same as screen cells.
// MyName in the key ID when it is "0x" and digits, otherwise in the shown
// name (both without regard to case).
bool is_my_key(const KeyValues& key, std::string_view name, std::string_view my_name) {
    return my_name_names(my_name, name, key.key_id);
}

void show_ownership(const KeyValues& key, std::string_view name, std::string_view cells,
                    std::string_view my_name, const Panel& p) {
    if (is_my_key(key, name, my_name)) {
        p.put(3, 22, "This is your key...", light_grey);
        return;
    }
    // The owner trust follows the name on the same row; a long name is cut
    // so that both stay inside the box.
    const std::string_view trust = key.trust;
    const int room = last_column + 1 - 31 - static_cast<int>(trust.size());
    const std::string_view shown = cells.substr(0, static_cast<std::size_t>(std::max(room, 0)));
    p.put(3, 22, "Your personal trust of " + std::string(shown) + " is: ", light_grey);
    p.put(static_cast<int>(shown.size()) + 31, 22, trust);
    p.put(3, 23, "PGP has determined the validity (trustworthiness) to be: ", light_grey);
    p.put(60, 23, is_trust_word(key.validity) ? key.validity : std::string_view{});
}

}  // namespace

KeyValues key_values(const keyring::KeyRing& ring, int number) {
    KeyValues v;
    if (number < 1 || number > static_cast<int>(ring.key_list.size())) return v;
    const keyring::KeyEntry& key = ring.key_list[static_cast<std::size_t>(number - 1)];
    v.user_id = key.user_id.view();
    v.email = key.email.view();
    v.key_id = key.key_id.view();
    v.revoked = key.revoked;
    v.disabled = key.disabled;
    v.utf8 = ring.utf8_listings;
    const keyring::KeyDetails found = keyring::details_of(ring, number);
    if (found.fingerprint != nullptr) v.fingerprint = found.fingerprint->fingerprint.view();
    if (found.trust != nullptr) {
        v.trust = found.trust->trust.view();
        v.validity = found.trust->validity.view();
    }
    // Each signature once, under the user ID it certifies: a further user
    // ID's heading comes before its first signature, and only with room for
    // that signature under it.
    std::string_view user_id;  // of the rows so far; empty: the key's first
    for (const keyring::SignatureEntry* s : found.signatures) {
        const bool heading = s->user_id.view() != user_id;
        if (v.signature_count + (heading ? 2 : 1) > shown_signatures) {
            v.more_signatures = true;
            break;
        }
        if (heading) {
            user_id = s->user_id.view();
            v.signatures[v.signature_count++] = {{}, {}, user_id};
        }
        v.signatures[v.signature_count++] = {s->signer_name.view(), s->signer_trust.view(), {}};
    }
    return v;
}

// Case and blanks count, so "Complete" fails, as does an empty text.
bool is_trust_word(std::string_view text) {
    return text == "complete" || text == "undefined" || text == "marginal" || text == "untrusted" ||
           text == "unknown";
}

void show_key_details(const KeyValues& key, std::string_view my_name, bool long_key_ids,
                      int rows_down) {
    const Panel p{rows_down};
    const std::string name = shown_name(key.user_id, key.utf8);
    const std::string name_cells = shown_cells(name, key.utf8);
    const int key_id_label = long_key_ids ? 54 : 56;
    p.put(16, 9, name_cells);
    p.put(key_id_label + 7, 10, key.key_id);
    p.put(16, 10, key.email.empty() ? "no e-mail address" : shown_cells(key.email, key.utf8),
          yellow, key_id_label - 1);
    p.put(21, 11, without_blanks_around(key.fingerprint));
    show_state(key, p);
    for (std::size_t i = 0; i < key.signature_count && i < shown_signatures; ++i) {
        const int row = 15 + static_cast<int>(i);
        const SignatureLine& line = key.signatures[i];
        if (!line.user_id.empty()) {
            p.put(5, row, "On " + shown_cells(line.user_id, key.utf8) + ":", light_grey);
            continue;
        }
        p.put(8, row, shown_cells(line.signer_name, key.utf8), yellow, 52);
        p.put(53, row, line.signer_trust);
    }
    if (key.more_signatures)
        p.put(3, 21, "Other signatures exist but not displayed...", light_grey);
    show_ownership(key, name, name_cells, my_name, p);
}

}  // namespace keys
