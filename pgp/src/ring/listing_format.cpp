/*
 * Builds each line by appending pieces of fixed width, so the columns rest on blank counts that
 * must agree between the functions and with the two header texts. No state is kept between calls.
 * Dates go through format_date, fingerprints take one of two layouts by their digit count, and the
 * two word functions turn gpg's letters into words that fit the trust table's nine-character
 * columns.
 */
#include "ring/listing_format.hpp"

#include <cstdio>
#include <ctime>

namespace pgp26 {

namespace {

// Text longer than width is not cut: it pushes the columns after it to the right.
std::string padded(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

}  // namespace

std::string format_date(std::int64_t seconds) {
    // As wide as a printed date, so the text after it keeps its column.
    if (seconds == 0) return std::string(10, ' ');
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0: 95 and 2 print as 1995/03.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday);
    return text;
}

std::string listing_header() {
    return "Type Bits/KeyID    Date       User ID";
}

std::string key_line(std::string_view type, char mark, int bits, std::string_view key_id,
                     std::int64_t created, std::string_view text) {
    char size[16];
    std::snprintf(size, sizeof size, "%4d", bits);
    std::string line(type);
    line.push_back(mark);
    line.push_back(' ');
    line += size;
    line.push_back('/');
    line += key_id;
    line.push_back(' ');
    line += format_date(created);
    line.push_back(' ');
    line += text;
    return line;
}

std::string user_id_line(std::string_view text, std::size_t indent) {
    return std::string(indent, ' ') + std::string(text);
}

std::string signature_line(std::string_view key_id, std::string_view signer) {
    // The 13 blanks stand for the blank, ten-character date and two blanks of
    // checked_signature_line, so signers line up in both.
    return "sig       " + std::string(key_id) + std::string(13, ' ') + std::string(signer);
}

std::string grouped_fingerprint(std::string_view fingerprint) {
    std::string out;
    for (std::size_t i = 0; i < fingerprint.size(); ++i) {
        // With 40 digits the wide gap falls at i = 20, after five groups; a half length that is no
        // multiple of 4 gets none.
        if (i > 0 && i % 4 == 0) out += (i == fingerprint.size() / 2) ? "  " : " ";
        out.push_back(fingerprint[i]);
    }
    return out;
}

namespace {

// PGP 2.6.3's 16 bytes: "Key fingerprint = 1D 34 ... C0  D9 FB ...".
std::string pgp2_fingerprint(std::string_view fingerprint, std::size_t indent) {
    std::string line(indent, ' ');
    line += "Key fingerprint =";
    // Two digits a step: of 32, the pair at i = 16 opens the second half. The i + 1 bound drops an
    // odd last digit.
    for (std::size_t i = 0; i + 1 < fingerprint.size(); i += 2) {
        line += i == fingerprint.size() / 2 ? "  " : " ";
        line += fingerprint.substr(i, 2);
    }
    return line;
}

}  // namespace

std::string fingerprint_line(std::string_view fingerprint) {
    if (fingerprint.size() == 32) return pgp2_fingerprint(fingerprint, 12);
    return std::string(10, ' ') + "Key fingerprint =  " + grouped_fingerprint(fingerprint);
}

std::string certify_fingerprint_line(std::string_view fingerprint) {
    if (fingerprint.size() == 32) return pgp2_fingerprint(fingerprint, 0);
    return "Key fingerprint =  " + grouped_fingerprint(fingerprint);
}

std::string checked_signature_line(char mark, std::string_view key_id, bool signer_known,
                                   std::int64_t date, std::string_view signer) {
    std::string line = "sig";
    line.push_back(mark);
    line += "      ";
    line += key_id;
    if (signer_known) {
        line.push_back(' ');
        line += format_date(date);
        line += "  ";
        line += signer;
    } else {
        line += std::string(13, ' ');
        line += unknown_signator;
    }
    return line;
}

std::string check_failure_line(std::string_view message) {
    // 10 columns before the key ID, 8 for it and 13 up to the name make 31, which puts the message
    // under the signer.
    return std::string(31, ' ') + std::string(message);
}

std::string trust_header() {
    return "  KeyID    Trust     Validity  User ID";
}

std::string trust_key_line(char mark, std::string_view key_id, std::string_view trust,
                           std::string_view validity, std::string_view text) {
    std::string line;
    line.push_back(mark);
    line.push_back(' ');
    line += key_id;
    line.push_back(' ');
    line += padded(trust, 9);
    line.push_back(' ');
    line += padded(validity, 9);
    line.push_back(' ');
    line += text;
    return line;
}

std::string trust_user_id_line(std::string_view validity, std::string_view text) {
    // Skips mark, blank, key ID, blank, trust and blank: 1 + 1 + 8 + 1 + 9 + 1 = 21.
    return std::string(21, ' ') + padded(validity, 9) + "  " + std::string(text);
}

std::string trust_signature_line(bool on_trust_path, std::string_view trust,
                                 std::string_view signer) {
    std::string line(on_trust_path ? "c" : " ");
    line += std::string(10, ' ');
    line += padded(trust, 9);
    // 11 + 9 + 12 = 32 columns come before the signer, as before the text in trust_user_id_line.
    line += std::string(12, ' ');
    line += signer;
    return line;
}

std::string_view owner_trust_word(char gpg_trust) {
    switch (gpg_trust) {
        case 'q':
            return "unknown";
        case 'n':
            return "untrusted";
        case 'm':
            return "marginal";
        case 'f':
            return "complete";
        case 'u':
            return "ultimate";
        default:
            return "undefined";
    }
}

// Unlike owner_trust_word, this has no word of its own for 'u', which joins 'f', or for 'q', which
// falls to "undefined".
std::string_view validity_word(char gpg_validity) {
    switch (gpg_validity) {
        case 'n':
            return "untrusted";
        case 'm':
            return "marginal";
        case 'f':
        case 'u':
            return "complete";
        default:
            return "undefined";
    }
}

}  // namespace pgp26
