/*
 * Applies keyword settings to a Settings object, from the text of a config file or from one
 * command-line argument at a time. read_config_text cuts the text into lines, screens them and
 * passes each on to apply_setting, which splits keyword from value, looks the keyword up in one
 * table and stores the result through a member pointer. A value is parsed in full before it is
 * stored, so a rejected one leaves the setting as it was. Some keywords are recognised just from
 * the command line.
 */
#include "cli/config.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>

namespace pgp26 {

namespace {

enum class Kind { boolean, number, text };

// The member pointer that fits kind is set and the other two are null. apply_setting chooses the
// pointer by kind alone, so the two must agree in every entry.
struct Keyword {
    std::string_view name;
    Kind kind;
    bool command_line_only;
    bool Settings::*flag;
    long Settings::*number;
    std::string Settings::*string;
};

constexpr Keyword b(std::string_view n, bool Settings::*f, bool cl = false) {
    return {n, Kind::boolean, cl, f, nullptr, nullptr};
}
constexpr Keyword n(std::string_view name, long Settings::*f, bool cl = false) {
    return {name, Kind::number, cl, nullptr, f, nullptr};
}
// Takes no command-line switch: text keywords are accepted from both sources.
constexpr Keyword s(std::string_view name, std::string Settings::*f) {
    return {name, Kind::text, false, nullptr, nullptr, f};
}

// PGP 2.6.3i's keywords.
const Keyword keywords[] = {
    s("MYNAME", &Settings::my_name),
    s("PUBRING", &Settings::pub_ring),
    s("SECRING", &Settings::sec_ring),
    s("RANDSEED", &Settings::rand_seed),
    b("ARMOR", &Settings::armor),
    n("ARMORLINES", &Settings::armor_lines),
    b("TEXTMODE", &Settings::text_mode),
    b("CLEARSIG", &Settings::clear_sig),
    b("KEEPBINARY", &Settings::keep_binary),
    s("LANGUAGE", &Settings::language),
    s("CHARSET", &Settings::charset),
    s("TMP", &Settings::tmp),
    s("PAGER", &Settings::pager),
    n("TZFIX", &Settings::tz_fix),
    n("VERBOSE", &Settings::verbose),
    b("COMPRESS", &Settings::compress),
    b("SHOWPASS", &Settings::show_pass),
    b("INTERACTIVE", &Settings::interactive),
    b("ENCRYPTTOSELF", &Settings::encrypt_to_self),
    b("AUTOSIGN", &Settings::auto_sign),
    b("LEGAL_KLUDGE", &Settings::legal_kludge),
    n("COMPLETES_NEEDED", &Settings::completes_needed),
    n("MARGINALS_NEEDED", &Settings::marginals_needed),
    n("CERT_DEPTH", &Settings::cert_depth),
    s("BAKRING", &Settings::bak_ring),
    s("COMMENT", &Settings::comment),
    n("PKCS_COMPAT", &Settings::pkcs_compat),
    b("BATCHMODE", &Settings::batch_mode, true),
    b("FORCE", &Settings::force, true),
    b("NOMANUAL", &Settings::no_manual, true),
    n("MAKERANDOM", &Settings::make_random, true),
};

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A null keyword with ambiguous false means that nothing matched.
struct Lookup {
    const Keyword* keyword = nullptr;
    bool ambiguous = false;
};

// Accepts any unique prefix, in any case. "comp" fits both COMPRESS and COMPLETES_NEEDED and is
// ambiguous, while "compr" finds COMPRESS.
Lookup find_keyword(std::string_view word, bool from_command_line) {
    std::string key = upper(word);
    Lookup result;
    // An empty word is a prefix of every name and would otherwise come out as ambiguous.
    if (key.empty()) return result;
    int matches = 0;
    for (const Keyword& k : keywords) {
        // Skipped entries do not count as matches either: "ba" in a config file means BAKRING, but
        // on the command line BATCHMODE makes it ambiguous.
        if (k.command_line_only && !from_command_line) continue;
        // Without this, "armor" would be ambiguous with ARMORLINES.
        if (k.name == key) return {&k, false};  // an exact name wins over prefixes
        if (k.name.substr(0, key.size()) == key) {
            ++matches;
            result.keyword = &k;
        }
    }
    if (matches > 1) return {nullptr, true};
    return result;
}

// "of" is enough for OFF, but a lone "o" would fit both words, hence the minimum of two letters.
// Longer words such as "only" fail the comparison.
std::optional<bool> parse_boolean(std::string_view value) {
    std::string v = upper(trim(value));
    if (v.size() >= 2 && std::string_view("ON").substr(0, v.size()) == v) return true;
    if (v.size() >= 2 && std::string_view("OFF").substr(0, v.size()) == v) return false;
    return std::nullopt;
}

std::optional<long> parse_number(std::string_view value) {
    std::string v(trim(value));
    if (v.empty()) return std::nullopt;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: "0x10" is 16 and "010" is 8. Anything left after the
    // digits rejects the value.
    long number = std::strtol(v.c_str(), &end, 0);
    if (errno != 0 || end == v.c_str() || *end != '\0') return std::nullopt;
    return number;
}

// A string value: "..." up to the next quote, or unquoted up to a quote or
// the end, trailing blanks removed.
std::optional<std::string> parse_string(std::string_view value) {
    std::string_view v = trim(value);
    if (!v.empty() && v.front() == '"') {
        std::size_t close = v.find('"', 1);
        if (close == std::string_view::npos) return std::nullopt;
        // Blanks inside the quotes are kept, and whatever follows the closing quote is ignored.
        return std::string(v.substr(1, close - 1));
    }
    std::size_t quote = v.find('"');
    if (quote != std::string_view::npos) v = trim(v.substr(0, quote));
    return std::string(v);
}

}  // namespace

SettingResult apply_setting(Settings& settings, std::string_view text, bool from_command_line) {
    std::string_view body = trim(text);
    // For "Armor = on" the word is "Armor" and the rest "= on", which leaves the value "on".
    // Blanks around '=' are therefore optional.
    std::size_t word_end = 0;
    while (word_end < body.size() && body[word_end] != '=' && body[word_end] != ' ' &&
           body[word_end] != '\t')
        ++word_end;
    std::string_view word = body.substr(0, word_end);
    std::string_view rest = trim(body.substr(word_end));

    Lookup found = find_keyword(word, from_command_line);
    if (found.ambiguous) {
        return {SettingOutcome::ambiguous_keyword, "\"" + std::string(word) + "\" is ambiguous"};
    }
    if (found.keyword == nullptr) {
        return {SettingOutcome::unknown_keyword, "unknown keyword: \"" + std::string(word) + "\""};
    }
    const Keyword& k = *found.keyword;
    bool has_value = !rest.empty() && rest.front() == '=';
    if (!has_value) {
        // Only the command-line switches (BatchMode, Force, NoManual) may
        // stand alone; "+armor on" is an error as in PGP.
        if (from_command_line && k.command_line_only && k.kind == Kind::boolean && rest.empty()) {
            settings.*(k.flag) = true;
            return {};
        }
        return {SettingOutcome::error, "expected '=' after \"" + std::string(word) + "\""};
    }
    std::string_view value = trim(rest.substr(1));
    switch (k.kind) {
        case Kind::boolean: {
            auto flag = parse_boolean(value);
            if (!flag) {
                // PGP reports a bad boolean as an unknown keyword naming the value.
                return {SettingOutcome::error, "unknown keyword: \"" + std::string(value) + "\""};
            }
            settings.*(k.flag) = *flag;
            return {};
        }
        case Kind::number: {
            auto number = parse_number(value);
            if (!number) {
                return {SettingOutcome::error,
                        "numeric argument required for \"" + std::string(word) + "\""};
            }
            settings.*(k.number) = *number;
            return {};
        }
        case Kind::text: {
            auto string = parse_string(value);
            if (!string) return {SettingOutcome::error, "unterminated string"};
            settings.*(k.string) = *string;
            return {};
        }
    }
    return {};
}

ConfigReport read_config_text(Settings& settings, std::string_view text,
                              std::string_view file_label) {
    ConfigReport report;
    report.found = true;
    // Control-Z is the DOS end-of-file mark; the text after it is not read.
    std::size_t ctrl_z = text.find('\x1a');
    if (ctrl_z != std::string_view::npos) text = text.substr(0, ctrl_z);
    std::string label(file_label);
    int line_number = 0;
    std::size_t pos = 0;
    // Reading stops at the third counted error, so a file of another kind does not bring a flood
    // of messages.
    while (pos < text.size() && report.errors < 3) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end;
        // CR, LF and CR LF each end one line. Taking the pair together keeps line_number right for
        // DOS files.
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        ++line_number;

        // The cut comes before quotes are looked at, so a '#' inside a quoted value starts a
        // comment too.
        std::size_t hash = raw.find('#');
        if (hash != std::string_view::npos) raw = raw.substr(0, hash);
        std::string_view line = trim(raw);
        if (line.empty()) continue;
        // Measured without the comment and the outer blanks: 100 characters pass, 101 do not.
        if (line.size() > 100) {
            report.messages.push_back(label + ": line '" + std::string(line) + "' too long");
            ++report.errors;
            continue;
        }
        // Tab and the printable ASCII range 0x20 to 0x7e pass. The cast keeps bytes above 0x7f
        // from comparing as negative where char is signed.
        auto bad = std::find_if(line.begin(), line.end(), [](char c) {
            auto u = static_cast<unsigned char>(c);
            return (u < 0x20 && c != '\t') || u > 0x7e;
        });
        if (bad != line.end()) {
            report.messages.push_back("> " + std::string(line));
            // The two leading spaces match the "> " of the line above, which puts the caret under
            // the bad character.
            report.messages.push_back(
                "  " + std::string(static_cast<std::size_t>(bad - line.begin()), ' ') + "^");
            report.messages.push_back(label + ": bad character in command on line " +
                                      std::to_string(line_number));
            ++report.errors;
            continue;
        }
        SettingResult r = apply_setting(settings, line, false);
        switch (r.outcome) {
            case SettingOutcome::applied:
            case SettingOutcome::unknown_keyword:  // newer or foreign keys: silently ignored
                break;
            // Reported but not counted, so ambiguous keywords alone neither stop the reading nor
            // bring up the closing summary.
            case SettingOutcome::ambiguous_keyword:
                report.messages.push_back(label + ": " + r.message);
                break;
            case SettingOutcome::error:
                report.messages.push_back(label + ": " + r.message);
                ++report.errors;
                break;
        }
    }
    if (report.errors > 0) {
        report.messages.push_back(label + ": " + std::to_string(report.errors) +
                                  " error(s) detected");
    }
    return report;
}

}  // namespace pgp26
