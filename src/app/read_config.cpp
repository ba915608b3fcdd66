#include <string>

#include "app/load_settings.hpp"
#include "pgp/settings.hpp"
#include "platform/text.hpp"
#include "platform/text_file.hpp"

namespace app {
namespace {

struct ConfigKey {
    std::string_view name;  // in capitals, as it is looked for in a capitalised line
    platform::Text pgp::Settings::*field;
    bool capitals;  // the value is turned into capitals too
};

// In this order; several keys may match one line.
const ConfigKey config_keys[] = {
    {"MYNAME", &pgp::Settings::my_name, true},
    // Paths keep their case: on a case-sensitive file system a capitalised
    // path names a file that does not exist.
    {"VELKORKEYFILE", &pgp::Settings::key_ring, false},
    {"VELKOREDITOR", &pgp::Settings::editor, false},
    {"VELKORMESSAGEDIR", &pgp::Settings::message_dir, false},
};

}  // namespace

int read_config(std::string_view path) {
    constexpr std::size_t kept = platform::Text::capacity;
    platform::TextReader reader;
    platform::open_or_fail(reader, path);
    pgp::Settings& s = pgp::settings();
    int first_cut_line = 0;
    int number = 0;
    do {
        // One character more than is kept shows whether the line was cut.
        std::string line = reader.read_line(kept + 1);
        ++number;
        const bool cut = line.size() > kept;
        if (cut) line.resize(kept);
        const platform::Text upper = platform::upper_case(line);
        const std::size_t quote = line.find('"');
        for (const ConfigKey& key : config_keys) {
            if (upper.view().find(key.name) == std::string_view::npos) continue;
            if (cut) {
                // The value may have been cut too; a cut path or name must
                // not be used.
                if (first_cut_line == 0) first_cut_line = number;
                continue;
            }
            if (quote == std::string::npos) continue;  // values stand behind a quote
            const std::string_view from = key.capitals ? upper.view() : std::string_view(line);
            s.*key.field = from.substr(quote + 1);
        }
    } while (!reader.eof());
    reader.close();
    return first_cut_line;
}

}  // namespace app
