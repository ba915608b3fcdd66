#include "app/my_name_offer.hpp"

#include <array>
#include <vector>

#include "codec/text.hpp"
#include "keys/key_choice.hpp"
#include "keys/key_data.hpp"
#include "keys/shown_text.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/file_content.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/input_widgets.hpp"
#include "screen/keys.hpp"
#include "screen/message_boxes.hpp"
#include "screen/primitives.hpp"

namespace app {
namespace {

// PGP's keywords may be cut to any prefix that names one alone; "my" is the
// shortest that names MyName.
bool sets_my_name(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    std::size_t end = start;
    while (end < line.size() && line[end] != '=' && line[end] != ' ' && line[end] != '\t')
        ++end;
    const std::string word = codec::upper_case(line.substr(start, end - start)).str();
    if (word.size() < 2 || std::string_view("MYNAME").substr(0, word.size()) != word) return false;
    const std::size_t equals = line.find_first_not_of(" \t", end);
    return equals != std::string_view::npos && line[equals] == '=';
}

}  // namespace

std::string config_with_my_name(std::string_view config, std::string_view value) {
    const std::size_t first_end = config.find('\n');
    const std::string_view eol =
        first_end != std::string_view::npos && first_end > 0 && config[first_end - 1] == '\r'
            ? "\r\n"
            : "\n";
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < config.size();) {
        std::size_t end = config.find('\n', at);
        if (end == std::string_view::npos) end = config.size();
        std::string_view line = config.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    const std::string setting = "MyName = \"" + std::string(value) + "\"";
    std::string out;
    bool set = false;
    for (const std::string_view line : lines) {
        if (sets_my_name(line)) {
            if (set) continue;
            out += setting;
            set = true;
        } else {
            out += line;
        }
        out += eol;
    }
    if (!set) out += setting + std::string(eol);
    return out;
}

bool set_my_name_in_config(const std::string& path, std::string_view value, std::string& reason) {
    std::string config;
    if (platform::name_taken(path) && !platform::read_regular_file(path, config)) {
        reason = "it cannot be read";
        return false;
    }
    const platform::WriteOutcome written = platform::replace_file(path, config_with_my_name(config, value));
    if (!written.written) reason = written.reason;
    return written.written;
}

void offer_my_name() {
    using namespace screen;
    pgp_runner::Settings& s = pgp_runner::settings();
    const keyring::KeyRing& ring = keys::key_data();
    if (!s.my_name.empty() || keyring::key_count(ring) == 0) return;
    // A new key goes to the front of the ring.
    const keyring::KeyEntry& key = ring.key_list.front();
    const std::string id = keys::key_id_word(key.key_id);
    const std::string shown = keys::shown_cells(
        keys::first_characters(key.user_id.view(), 50, ring.utf8_listings), ring.utf8_listings);

    clear_screen();
    hide_cursor();
    draw_box(5, 5, 75, 17, colour::black, colour::magenta, 1);
    put_centered(7, colour::white, colour::magenta, "Your Own Key");
    const std::array<std::string, 6> lines{
        "Your key pair is made:",
        "    " + id + "  " + shown,
        "PGP and Velkor know your own key by MyName in CONFIG.TXT: PGP",
        "signs with it, and Key Management says \"This is your key...\".",
        "Velkor can set it now, as MyName = \"" + id + "\" (PGP takes a",
        "key ID there); the file's other lines stay as they are.",
    };
    for (std::size_t i = 0; i < lines.size(); ++i)
        put_text(8, 9 + static_cast<int>(i), colour::yellow, colour::magenta, lines[i]);

    InputSettings& input = input_settings();
    use_magenta_question_colours();
    input.right_button_cancels = true;
    bool set = true;  // "Y" is shown first
    yes_no_prompt(26, 22, "Set MyName to this key? ", 1, set);
    const std::uint8_t last = input.last_key;
    if (!set || last == screen::key::esc || last == screen::key::mouse_right_button) return;
    std::string reason;
    const std::string config = s.pgp_dir.str() + "/config.txt";
    if (!set_my_name_in_config(config, id, reason)) {
        error_box(" CONFIG.TXT ", config.size() <= 58 ? config : "PGP's config.txt",
                  "cannot be written (" + reason + "): MyName is not set.");
        return;
    }
    s.my_name = codec::upper_case(id);
}

}  // namespace app
