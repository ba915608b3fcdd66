#pragma once
// pgp's reader of CONFIG.TXT and of +keyword=value settings: any text gives
// settings and PGP's messages, at most three errors, and never a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/config.hpp"

namespace pgp_config_fuzz {

inline int run(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    pgp26::Settings settings;
    pgp26::ConfigReport report = pgp26::read_config_text(settings, text, "config.txt");
    if (report.errors < 0 || report.errors > 3) std::abort();
    if (report.errors > 0 && report.messages.empty()) std::abort();
    // The same text as settings on a command line, one a line.
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        pgp26::SettingResult r = pgp26::apply_setting(settings, text.substr(pos, end - pos), true);
        if (r.outcome == pgp26::SettingOutcome::error && r.message.empty()) std::abort();
        pos = end + 1;
    }
    return 0;
}

}  // namespace pgp_config_fuzz
