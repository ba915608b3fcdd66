// A small program on the real terminal backend, for the end-to-end tests
// of the platform layer: it draws a coloured screen, shows every input
// event it decodes and acts on a few keys.
//
//   q          ends with exit code 0
//   c          runs a child program (sh -c "$VELKOR_PROBE_CHILD"), then
//              writes a line of console text and waits for a key
//   r          run-time error 5
//   x          throws an exception that nobody catches
//   u / b / h  cursor underline / block / hidden
//
// Row 1 holds the title, row 3 "last: " and the last event ("c97" a
// character, "s59" 0 + scan code, "m10,5,L" a mouse event), row 4 the
// number of events seen, row 5 the colour and mouse support.

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/cells.hpp"
#include "platform/console.hpp"
#include "platform/process.hpp"
#include "platform/terminal_backend.hpp"

namespace {

using platform::Cell;
using platform::CursorShape;
using codec::InputEvent;

void put(int col, int row, int fg, int bg, std::string_view text) {
    auto& cells = platform::cells();
    for (char c : text) {
        if (col > platform::screen_columns) break;
        cells[platform::cell_index(col++, row)] =
            Cell{static_cast<std::uint8_t>(c), platform::attribute(fg, bg)};
    }
}

void clear_row(int row, int fg, int bg) {
    put(1, row, fg, bg, std::string(platform::screen_columns, ' '));
}

std::string describe(const InputEvent& e) {
    if (e.kind == InputEvent::Kind::key) {
        return e.key.extended() ? "s" + std::to_string(e.key.scan) : "c" + std::to_string(e.key.ch);
    }
    if (e.kind == InputEvent::Kind::unshowable)
        return "n" + std::to_string(static_cast<std::uint32_t>(e.character));
    if (e.kind == InputEvent::Kind::paste) {
        std::string text = e.text;
        for (char& c : text)
            if (c == '\r') c = '|';
        return "P:" + text;
    }
    std::string s = "m" + std::to_string(e.col) + "," + std::to_string(e.row) + ",";
    if (e.left) s += 'L';
    if (e.right) s += 'R';
    if (e.wheel != 0) s += "w" + std::to_string(e.wheel);
    return s;
}

void draw_base() {
    for (int row = 1; row <= platform::screen_rows; ++row)
        clear_row(row, 7, 0);
    put(1, 1, 14, 1, " velkor e2e probe ");
    put(20, 1, 12, 0, "\x10 red \x11");  // CP437 triangles round light red text
    put(1, 2, 11, 0, std::string(40, static_cast<char>(196)));
    put(1, 5, 7, 0,
        std::string("colour: ") + (platform::colour_terminal() ? "yes" : "no") +
            "  mouse: " + (platform::mouse_present() ? "yes" : "no"));
    // Every colour pair of the palette's first row, for the colour checks.
    for (int fg = 0; fg < 16; ++fg) {
        put(1 + 5 * fg, 7, fg, fg == 0 ? 7 : 0, "fg" + std::to_string(fg));
    }
    for (int bg = 0; bg < 16; ++bg) {
        put(1 + 5 * bg, 8, bg == 15 ? 0 : 15, bg, "bg" + std::to_string(bg));
    }
    // The corners of the screen, including the bottom-right cell.
    put(1, 25, 10, 0, "bottom-left");
    put(69, 25, 10, 0, "bottom-right");
}

}  // namespace

int main() {
    std::string error;
    auto terminal = platform::TerminalBackend::open(error);
    if (!terminal) {
        std::fprintf(stderr, "probe: %s\n", error.c_str());
        return 1;
    }
    platform::use_backend(std::move(terminal));
    draw_base();
    platform::cursor() = platform::CursorState{1, 1, CursorShape::hidden};

    int events = 0;
    for (;;) {
        const auto event = platform::next_event();
        if (!event) continue;
        ++events;
        clear_row(3, 7, 0);
        put(1, 3, 15, 0, "last: " + describe(*event));
        clear_row(4, 7, 0);
        put(1, 4, 7, 0, "events: " + std::to_string(events));
        if (event->kind != InputEvent::Kind::key || event->key.extended()) continue;
        switch (event->key.ch) {
            case 'q':
                for (int row = 1; row <= platform::screen_rows; ++row)
                    clear_row(row, 7, 0);
                platform::present();
                platform::backend().shutdown();
                return 0;
            case 'c': {
                // The child: a program named by VELKOR_PROBE_CHILD (a script
                // of the test's own), run directly.
                const char* program = std::getenv("VELKOR_PROBE_CHILD");
                for (int row = 1; row <= platform::screen_rows; ++row)
                    clear_row(row, 7, 0);
                platform::cursor() = platform::CursorState{1, 1, CursorShape::underline};
                platform::run_child(program != nullptr ? program : "/bin/true", {});
                platform::console_write("\nchild done, press a key\n", 14);
                platform::next_event();
                draw_base();
                platform::cursor().shape = CursorShape::hidden;
                break;
            }
            case 'r':
                platform::runtime_error(5);
            case 'x':
                throw std::runtime_error("probe exception");
            case 'u':
                platform::cursor() = platform::CursorState{10, 10, CursorShape::underline};
                break;
            case 'b':
                platform::cursor() = platform::CursorState{10, 10, CursorShape::block};
                break;
            case 'h':
                platform::cursor().shape = CursorShape::hidden;
                break;
            default:
                break;
        }
    }
}
