/*
 * Turns the four global key lists, the layout and the longest name into tab-separated text, and
 * writes it to a file when an environment variable names one. key_lists_text walks one list after
 * another and sends each value through add_field, whose escaping keeps a record on one line. The
 * lists are only read here, so they must already be filled and not yet cleared.
 */
#include "keyring/key_lists_dump.hpp"

#include <cstdio>
#include <fstream>
#include <string_view>

#include "keyring/key_lists.hpp"
#include "keyring/listing_layout.hpp"
#include "keyring/listing_parser.hpp"
#include "platform/files.hpp"

namespace keyring {
namespace {

// The tab goes in front of the field, so a record is its name followed by tab-led fields, and an
// empty field still shows as a bare tab.
void add_field(std::string& out, std::string_view field) {
    out.push_back('\t');
    for (const char c : field) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the test for
        // control characters; as unsigned it goes out unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Four characters and the ending null must fit: a line feed becomes \x0A.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
}

std::string_view layout_name() {
    const ListingLayout& layout = listing_layout();
    // Width zero means no layout has been decided. Test it first, since long_key_ids can only tell
    // "long" from "short".
    if (layout.view_key_id.width == 0) return "none";
    return long_key_ids() ? "long" : "short";
}

}  // namespace

std::string key_lists_text() {
    std::string out = "layout";
    add_field(out, layout_name());
    out += "\nlongest_name";
    add_field(out, std::to_string(longest_name()));
    out.push_back('\n');
    // The walk ends on null, which the tail sentinel gives, so an empty list adds no lines.
    for (auto* e = first_entry<FingerprintEntry>(fingerprint_list()); e; e = next_entry(e)) {
        out += "fingerprint";
        add_field(out, e->key_id);
        add_field(out, e->fingerprint);
        out.push_back('\n');
    }
    for (auto* e = first_entry<KeyEntry>(key_list()); e; e = next_entry(e)) {
        out += "key";
        add_field(out, std::to_string(e->number));
        add_field(out, e->key_id);
        add_field(out, e->user_id);
        add_field(out, e->email);
        out.push_back('\n');
    }
    for (auto* e = first_entry<TrustEntry>(trust_list()); e; e = next_entry(e)) {
        out += "trust";
        add_field(out, e->key_id);
        add_field(out, e->trust);
        add_field(out, e->validity);
        add_field(out, e->user_name);
        out.push_back('\n');
    }
    for (auto* e = first_entry<SignatureEntry>(signature_list()); e; e = next_entry(e)) {
        out += "signature";
        add_field(out, e->key_id);
        add_field(out, e->signer_trust);
        add_field(out, e->signer_name);
        out.push_back('\n');
    }
    return out;
}

void dump_key_lists_if_asked() {
    const std::string path = platform::environment(key_lists_dump_variable);
    if (path.empty()) return;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << key_lists_text();
}

}  // namespace keyring
