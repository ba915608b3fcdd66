#include <optional>
#include <string>

#include "app/load_settings.hpp"
#include "codec/text.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/text_file.hpp"

namespace app {
namespace {

// A copy with the letters a to z in capitals (a line of any length).
std::string capitals(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Stores a value in a field, without a closing double quote and without
// blanks at both ends, when it then fits there; false (and nothing stored)
// when it does not.
template <auto Field>
bool store(pgp_runner::Settings& s, std::string_view value) {
    if (!value.empty() && value.back() == '"') value.remove_suffix(1);
    const std::string tidy = codec::trimmed(value);
    auto& field = s.*Field;
    if (!field.fits(tidy)) return false;
    field = tidy;
    return true;
}

struct ConfigKey {
    std::string_view name;  // in capitals, as it is looked for in a capitalised line
    bool (*store)(pgp_runner::Settings&, std::string_view);
    bool capitals;  // the value is turned into capitals too
};

// In this order; several keys may match one line.
const ConfigKey config_keys[] = {
    {"MYNAME", store<&pgp_runner::Settings::my_name>, true},
    // Paths keep their case: on a case-sensitive file system a capitalised
    // path names a file that does not exist.
    {"VELKORKEYFILE", store<&pgp_runner::Settings::key_ring>, false},
    {"VELKOREDITOR", store<&pgp_runner::Settings::editor>, false},
    {"VELKORMESSAGEDIR", store<&pgp_runner::Settings::message_dir>, false},
};

// PGP's own EncryptToSelf, read as PGP reads its settings: a "#" starts a
// comment, the keyword (any prefix of it, since no other keyword begins
// with "E") stands first and is followed by "=", and the value is "on" or
// "off" or a prefix of either of at least two letters. nullopt when the
// line sets nothing of it.
std::optional<bool> encrypt_to_self(std::string_view upper) {
    upper = upper.substr(0, upper.find('#'));
    const std::string_view line = codec::trimmed_view(upper);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view word = codec::trimmed_view(line.substr(0, equals));
    constexpr std::string_view keyword = "ENCRYPTTOSELF";
    if (word.empty() || keyword.substr(0, word.size()) != word) return std::nullopt;
    std::string_view value = codec::trimmed_view(line.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (value.size() >= 2 && std::string_view("ON").substr(0, value.size()) == value) return true;
    if (value.size() >= 2 && std::string_view("OFF").substr(0, value.size()) == value)
        return false;
    return std::nullopt;
}

// Room for the longest key, its value and what may stand around them.
constexpr std::size_t kept = 2 * codec::PathText::capacity;

}  // namespace

int read_config(std::string_view path) {
    platform::TextReader reader;
    platform::open_or_fail(reader, path);
    pgp_runner::Settings& s = pgp_runner::settings();
    int first_refused_line = 0;
    int number = 0;
    do {
        // One character more than is kept shows whether the line was cut.
        std::string line = reader.read_line(kept + 1);
        ++number;
        const bool cut = line.size() > kept;
        if (cut) line.resize(kept);
        const std::string upper = capitals(line);
        const std::size_t quote = line.find('"');
        for (const ConfigKey& key : config_keys) {
            if (upper.find(key.name) == std::string::npos) continue;
            const std::string_view from = key.capitals ? upper : line;
            // A cut line may hold a cut value: a cut path or name must not
            // be used, and neither may a value too long for its field.
            const bool refused =
                cut || (quote != std::string::npos && !key.store(s, from.substr(quote + 1)));
            if (refused && first_refused_line == 0) first_refused_line = number;
        }
        if (const std::optional<bool> on = encrypt_to_self(upper)) s.encrypt_to_self = *on;
    } while (!reader.eof());
    reader.close();
    return first_refused_line;
}

}  // namespace app
