// The built-in editor on a file of 100,000 lines: loading and saving it,
// the memory each line takes, and 10,000 keystrokes of typing and cursor
// moves, timed per key on that file and on one of 100 lines (the time per
// key should not depend on the file's length; loading and freeing the file
// are taken out of it; the keys' time is processor time); and the same for
// a line of 100,000 characters with no blank against one of 100 (the time
// per key should not depend on the line's length either).
//
//   editor_bench [--figures] [--runs N] [--lines N]
//
// --figures prints "@figure" lines for the table of `make bench`: loading
// and saving against reading and writing the same bytes plainly, the time
// per key against the small file's.
//
// The keys run through edit_message itself on the headless console, so a
// key's time includes placing the cursor, the redraw and handing the
// screen's cells over.

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/edit_message.hpp"
#include "editor/editor_state.hpp"
#include "editor/message_file.hpp"
#include "figure.hpp"
#include "platform/console.hpp"
#include "platform/file_content.hpp"
#include "platform/headless_backend.hpp"
#include "screen/input_widgets.hpp"
#include "screen/prepare_display.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int keystrokes = 10000;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Lines of 0 to 100 characters of words, some with accents (UTF-8).
void write_text_file(const fs::path& path, int lines) {
    static const char* const words[] = {"the", "message",   "Grüße", "key",  "encrypted", "café",
                                        "and", "signature", "ring",  "Köln", "PGP",       "to"};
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
    if (count > 0) term.push_char('y');  // "Discard your changes? "
}

// One line of `length` characters with no blank (an address, base64): it
// stays one line however it is typed into.
void write_one_line_file(const fs::path& path, int length) {
    std::string line;
    for (int i = 0; i < length; ++i)
        line.push_back(static_cast<char>('a' + i % 26));
    std::ofstream(path, std::ios::binary) << line << "\n";
}

// The keys of a run on one long word: letters typed, Backspace and Del,
// the cursor keys along the line, Home and End (no blank and no Enter, so
// that the line stays one); then Esc, No and Yes to discard.
void script_line_keys(platform::HeadlessBackend& term, int count) {
    const std::uint8_t scans[] = {75, 77, 71, 79, 83};  // Left, Right, Home, End, Del
    unsigned seed = 4242;
    for (int sent = 0; sent < count; ++sent) {
        seed = seed * 1103515245u + 12345u;
        const unsigned pick = (seed >> 8) % 100;
        if (pick < 70) {
            term.push_char(static_cast<std::uint8_t>('a' + pick % 26));
        } else if (pick < 80) {
            term.push_char(8);  // Backspace
        } else {
            term.push_scan(scans[pick % 5]);
        }
    }
    term.push_char(27);
    term.push_char('n');
    if (count > 0) term.push_char('y');
}

// The processor time this thread has used, in ms: the editor's own work,
// the same whatever else the machine is doing (a difference of two wall
// times on a busy machine can even come out below zero).
double cpu_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

using Script = void (*)(platform::HeadlessBackend&, int);

// One use of the editor on the file with `count` keys before Esc and No:
// its processor time.
double edit_ms(const fs::path& file, int count, Script script = script_keys) {
    auto backend = std::make_unique<platform::HeadlessBackend>();
    platform::HeadlessBackend& term = *backend;
    platform::use_backend(std::move(backend));
    screen::prepare_display();
    screen::reset_input_settings();
    script(term, count);
    editor::FileName name = file.string();
    const double start = cpu_ms();
    editor::edit_message(name, false);
    const double took = cpu_ms() - start;
    if (term.scripted_left() != 0) std::fprintf(stderr, "keys were left over\n");
    return took;
}

// The keys' own time: a use of the editor with them, less one without
// them (loading and freeing the file).
double ms_per_key(const fs::path& file, Script script = script_keys) {
    return (edit_ms(file, keystrokes, script) - edit_ms(file, 0, script)) / keystrokes;
}

// The bytes of the file read and written plainly: the yardsticks of
// loading and saving.
double plain_read_ms(const fs::path& file) {
    std::string bytes;
    const auto start = Clock::now();
    platform::read_regular_file(file.string(), bytes);
    return ms_since(start);
}

double plain_write_ms(const fs::path& from, const fs::path& to) {
    std::string bytes;
    platform::read_regular_file(from.string(), bytes);
    const auto start = Clock::now();
    platform::replace_file(to.string(), bytes);
    return ms_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    bool as_figures = false;
    int runs = 7;
    int big_file_lines = 100000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--figures") {
            as_figures = true;
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--lines" && i + 1 < argc) {
            big_file_lines = std::max(100, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: editor_bench [--figures] [--runs N] [--lines N]\n");
            return 2;
        }
    }
    std::string pattern = (fs::temp_directory_path() / "velkor-editor-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return EXIT_FAILURE;
    const fs::path dir = pattern;
    const fs::path big = dir / "big.txt";
    const fs::path small = dir / "small.txt";
    write_text_file(big, big_file_lines);
    write_text_file(small, 100);
    const fs::path long_line = dir / "long-line.txt";
    const fs::path short_line = dir / "short-line.txt";
    write_one_line_file(long_line, 100000);
    write_one_line_file(short_line, 100);

    std::vector<double> loads, saves, reads, writes;
    double bytes_per_line = 0;
    for (int round = 0; round < runs; ++round) {
        reads.push_back(plain_read_ms(big));
        writes.push_back(plain_write_ms(big, dir / "plain.txt"));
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

    std::vector<double> big_keys, small_keys, long_line_keys, short_line_keys;
    for (int round = 0; round < std::min(runs, 5); ++round) {
        big_keys.push_back(1000 * ms_per_key(big));
        small_keys.push_back(1000 * ms_per_key(small));
        long_line_keys.push_back(1000 * ms_per_key(long_line, script_line_keys));
        short_line_keys.push_back(1000 * ms_per_key(short_line, script_line_keys));
    }
    fs::remove_all(dir);

    const std::string lines = std::to_string(big_file_lines) + " lines";
    const std::vector<bench::Figure> figures = {
        {"editor: load of " + lines, "ms", loads, "reading its bytes", reads, "<100"},
        {"editor: save of " + lines, "ms", saves, "writing its bytes the same way", writes, "-"},
        {"editor: heap per line, " + lines, "B", {bytes_per_line}, "", {}, "-"},
        {"editor: time per key on " + lines, "us", big_keys, "the same keys on 100 lines",
         small_keys, "ratio<=1.5"},
        {"editor: time per key in a line of 100,000 characters", "us", long_line_keys,
         "the same keys in a line of 100", short_line_keys, "ratio<=1.5"},
    };
    for (const bench::Figure& f : figures) {
        if (as_figures) {
            bench::print_figure(f);
            continue;
        }
        std::printf("%-45s %8.2f %s (median of %zu)", f.name.c_str(), bench::median(f.samples),
                    f.unit.c_str(), f.samples.size());
        if (!f.anchor.empty())
            std::printf("; %s: %.2f %s", f.anchor.c_str(), bench::median(f.anchor_samples),
                        f.unit.c_str());
        std::printf("\n");
    }
    return EXIT_SUCCESS;
}
