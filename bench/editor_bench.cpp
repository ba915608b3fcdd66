// The built-in editor on a file of 100,000 lines: loading and saving it,
// the memory each line takes, and 10,000 keystrokes of typing and cursor
// moves, timed per key on that file and on one of 100 lines (the time per
// key should not depend on the file's length; loading and freeing the file
// are taken out of it).
//
// The keys run through edit_message itself on the headless console, so a
// key's time includes placing the cursor, the redraw and handing the
// screen's cells over.

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/edit_message.hpp"
#include "editor/editor_state.hpp"
#include "editor/message_file.hpp"
#include "platform/console.hpp"
#include "platform/headless_backend.hpp"
#include "screen/display.hpp"
#include "screen/input_widgets.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int big_file_lines = 100000;
constexpr int keystrokes = 10000;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Lines of 0 to 100 characters of words, some with accents (UTF-8).
void write_text_file(const fs::path& path, int lines) {
    static const char* const words[] = {"the", "message", "Grüße", "key", "encrypted", "café",
                                        "and", "signature", "ring", "Köln", "PGP", "to"};
    std::ofstream out(path, std::ios::binary);
    unsigned seed = 12345;
    for (int i = 0; i < lines; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned length = (seed >> 8) % 100;
        std::string line;
        while (line.size() < length) {
            seed = seed * 1103515245u + 12345u;
            line += words[(seed >> 8) % 12];
            line += ' ';
        }
        out << line << "\n";
    }
}

std::size_t heap_in_use() {
    return mallinfo2().uordblks;
}

// The keys of one run: words typed (with the wraps they make), Enter,
// Backspace, the cursor keys, Home and End, paging and the jumps to the
// first and last lines; then Esc and No.
void script_keys(platform::HeadlessBackend& term, int count) {
    const std::uint8_t scans[] = {72, 80, 75, 77, 71, 79, 81, 73, 80, 80};
    int sent = 0;
    unsigned seed = 777;
    while (sent < count) {
        seed = seed * 1103515245u + 12345u;
        const unsigned pick = (seed >> 8) % 100;
        if (pick < 60) {
            term.push_char(static_cast<std::uint8_t>('a' + pick % 26));
        } else if (pick < 70) {
            term.push_char(' ');
        } else if (pick < 73) {
            term.push_char(13);  // Enter
        } else if (pick < 76) {
            term.push_char(8);  // Backspace
        } else if (pick < 99) {
            term.push_scan(scans[pick % 10]);
        } else {
            term.push_scan(pick % 2 == 0 ? 118 : 132);  // Ctrl-PgDn, Ctrl-PgUp
        }
        ++sent;
    }
    term.push_char(27);
    term.push_char('n');
}

// One use of the editor on the file with `count` keys before Esc and No.
double edit_ms(const fs::path& file, int count) {
    auto backend = std::make_unique<platform::HeadlessBackend>();
    platform::HeadlessBackend& term = *backend;
    platform::use_backend(std::move(backend));
    screen::prepare_display();
    screen::reset_input_settings();
    script_keys(term, count);
    editor::FileName name = file.string();
    const auto start = Clock::now();
    editor::edit_message(name, false);
    const double took = ms_since(start);
    if (term.scripted_left() != 0) std::fprintf(stderr, "keys were left over\n");
    return took;
}

// The keys' own time: a use of the editor with them, less one without
// them (loading and freeing the file).
double ms_per_key(const fs::path& file) {
    return (edit_ms(file, keystrokes) - edit_ms(file, 0)) / keystrokes;
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / "velkor-editor-bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path big = dir / "big.txt";
    const fs::path small = dir / "small.txt";
    write_text_file(big, big_file_lines);
    write_text_file(small, 100);
    std::printf("file of %d lines: %.1f MB\n", big_file_lines,
                static_cast<double>(fs::file_size(big)) / 1e6);

    std::vector<double> loads, saves;
    double bytes_per_line = 0;
    for (int round = 0; round < 7; ++round) {
        editor::EditorState s;
        editor::start_text(s);
        const std::size_t before = heap_in_use();
        auto start = Clock::now();
        if (!editor::load_message_file(s, big.string())) {
            std::fprintf(stderr, "loading failed\n");
            return EXIT_FAILURE;
        }
        loads.push_back(ms_since(start));
        bytes_per_line = static_cast<double>(heap_in_use() - before) / s.line_count;
        start = Clock::now();
        if (!editor::write_message_file(s, (dir / "saved.txt").string()).written) {
            std::fprintf(stderr, "saving failed\n");
            return EXIT_FAILURE;
        }
        saves.push_back(ms_since(start));
    }
    std::printf("load: %.1f ms (median of 7)\n", median(loads));
    std::printf("save: %.1f ms (median of 7, flushed to the disk)\n", median(saves));
    std::printf("memory: %.0f bytes per line (%d lines of 0 to 100 characters)\n",
                bytes_per_line, big_file_lines);

    std::vector<double> big_keys, small_keys;
    for (int round = 0; round < 5; ++round) {
        big_keys.push_back(ms_per_key(big));
        small_keys.push_back(ms_per_key(small));
    }
    std::printf("%d keys on %d lines: %.2f us per key\n", keystrokes, big_file_lines,
                1000 * median(big_keys));
    std::printf("%d keys on 100 lines: %.2f us per key\n", keystrokes, 1000 * median(small_keys));
    fs::remove_all(dir);
    return EXIT_SUCCESS;
}
