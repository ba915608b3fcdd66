/*
 * Cuts the text into lines that remember their byte offset, then writes them in bursts of `room`
 * lines, stopping after a burst for a key that decides how many lines follow and from where.
 * `next` drives the output and the percentage, while `top` remembers where the last full screen
 * began, for going back.
 */
#include "console/pager.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bridge/terminal_controls.hpp"

namespace pgp26 {

namespace {

constexpr std::string_view reverse_video = "\x1b[7m";
constexpr std::string_view normal_video = "\x1b[0m";

struct Line {
    std::string_view text;  // without its line end
    std::size_t end = 0;    // offset after the line in the whole text
};

// The views point into text, which must outlive them. "a\r\nb" gives "a" with end 3 and "b" with
// end 4; a final line end adds no empty line.
std::vector<Line> split_lines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line =
            text.substr(pos, (end == std::string_view::npos ? text.size() : end) - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back({line, next});
        pos = next;
    }
    return lines;
}

// Shows a prompt in reverse video, waits for a key, blanks the prompt.
std::optional<char> prompt(const PagerIo& io, std::string_view text) {
    io.write(reverse_video);
    io.write(text);
    io.write(normal_video);
    io.write("\r");
    std::optional<char> key = io.read_key();
    // With a two-digit share the "More" prompt is 76 columns wide, so 79 blanks cover it without
    // filling an 80-column row.
    io.write(std::string(79, ' ') + "\r");
    return key;
}

std::string more_text(std::size_t shown_bytes, std::size_t total) {
    std::size_t percent = total == 0 ? 100 : shown_bytes * 100 / total;
    return "More -- " + std::to_string(percent) + std::string(more_prompt_rest);
}

}  // namespace

void page_text(std::string_view text, std::size_t lines_per_screen, const PagerIo& io) {
    // With no room, nothing would be shown before the first prompt, and lines[next - 1] below
    // would reach before the first line.
    if (lines_per_screen == 0) lines_per_screen = 1;
    std::vector<Line> lines = split_lines(text);
    std::size_t next = 0;  // the next line to show
    std::size_t top = 0;   // the first line of the screen shown last
    std::size_t room = lines_per_screen;
    for (;;) {
        if (!io.read_key) room = lines.size();
        while (room > 0 && next < lines.size()) {
            if (io.escape_controls) {
                io.write(escape_terminal_controls(lines[next].text, "\t"));
            } else {
                io.write(lines[next].text);
            }
            io.write("\n");
            ++next;
            --room;
        }
        if (next >= lines.size()) break;
        if (!io.read_key) continue;  // no keys to wait for: the whole text
        std::optional<char> key = prompt(io, more_text(lines[next - 1].end, text.size()));
        if (!key || *key == 'q' || *key == 'Q' || *key == 0x1b) return;
        if (*key == '\r' || *key == '\n' || *key == 'j' || *key == 'J') {
            room = 1;
        } else if (*key == 'b' || *key == 'B') {
            io.write("...skipping\n");
            // With 23 lines a screen, top 46 goes back to 23, and a top below 23 goes to the
            // start.
            top = top >= lines_per_screen ? top - lines_per_screen : 0;
            next = top;
            room = lines_per_screen;
        } else {
            top = next;
            room = lines_per_screen;
        }
        if (room == lines_per_screen) top = next;
    }
    if (!io.read_key) return;
    io.write("\n");
    prompt(io, done_prompt);
}

std::size_t screen_lines(int fd) {
    winsize size{};
    // A height of 0 or 1 would leave no line for text, so it counts as not known.
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 1)
        return static_cast<std::size_t>(size.ws_row) - 1;
    return 23;
}

}  // namespace pgp26
