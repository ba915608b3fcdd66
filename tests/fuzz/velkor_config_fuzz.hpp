#pragma once
// Velkor's reader of CONFIG.TXT (MyName and its own three keys): any file
// is read without a crash, every value fits its text, and a line that was
// cut short is reported, not used.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/load_settings.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/headless_backend.hpp"

namespace velkor_config_fuzz {

// The file the input is written to, in a folder of its own made once.
inline const std::string& config_path() {
    static const std::string path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velkor-fuzz-config-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        static const std::string dir = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        return pattern + "/config.txt";
    }();
    return path;
}

inline int run(const std::uint8_t* data, std::size_t size) {
    std::ofstream(config_path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto backend = std::make_unique<platform::HeadlessBackend>();
    backend->push_char(' ', 10);  // an error screen, if any, takes a key
    platform::use_backend(std::move(backend));
    pgp_runner::settings() = pgp_runner::Settings{};
    int cut_line = app::read_config(config_path());
    if (cut_line < 0) std::abort();
    const pgp_runner::Settings& s = pgp_runner::settings();
    if (s.my_name.view().size() > codec::Text::capacity) std::abort();
    for (const codec::PathText* path : {&s.key_ring, &s.editor, &s.message_dir}) {
        if (path->view().size() > codec::PathText::capacity) std::abort();
    }
    return 0;
}

}  // namespace velkor_config_fuzz
