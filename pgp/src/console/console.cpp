#include "console/console.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>

#include "bridge/terminal_controls.hpp"
#include "console/interrupt.hpp"

namespace pgp26 {

namespace {

// The terminal's modes while a line is read character by character, so that
// a signal can give them back before the program ends.
termios saved_modes;
volatile std::sig_atomic_t modes_changed = 0;
int modes_fd = -1;

void restore_modes() {
    if (modes_changed != 0) {
        tcsetattr(modes_fd, TCSANOW, &saved_modes);
        modes_changed = 0;
    }
}

// The terminal reads key by key and echoes nothing until restore_modes; an
// interrupt meanwhile gives the modes back first.
void character_mode(int fd) {
    termios modes{};
    tcgetattr(fd, &modes);
    saved_modes = modes;
    modes_fd = fd;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    add_interrupt_cleanup(restore_modes);
    modes_changed = 1;
    tcsetattr(fd, TCSANOW, &modes);
}

void put_err(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

bool yes_no_answer(std::string_view answer, bool default_yes) {
    std::size_t i = 0;
    while (i < answer.size() && (answer[i] == ' ' || answer[i] == '\t'))
        ++i;
    if (i >= answer.size()) return default_yes;
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(answer[i])));
    if (c == 'n') return false;
    if (c == 'y') return true;
    return default_yes;
}

Console::Console(std::FILE* out, bool batch) : out_(out), batch_(batch) {}

Console::~Console() {
    if (tty_fd_ >= 0) close(tty_fd_);
}

int Console::input_fd() {
    if (!opened_) {
        opened_ = true;
        tty_fd_ = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    }
    return tty_fd_ >= 0 ? tty_fd_ : 0;
}

bool Console::reads_tty() {
    input_fd();
    return tty_fd_ >= 0;
}

bool Console::interactive() const {
    return tty_fd_ >= 0 || isatty(0) != 0;
}

void Console::say(std::string_view text) {
    write_text(out_, text);
}

namespace {

int first_stdout_error = 0;

void note_stdout_error(std::FILE* stream) {
    if (stream == stdout && first_stdout_error == 0) first_stdout_error = errno != 0 ? errno : EIO;
}

}  // namespace

bool writes_to_terminal(std::FILE* stream) {
    // Whether stdout and stderr are terminals does not change in a run.
    static int known[3] = {-1, -1, -1};
    int fd = fileno(stream);
    if (fd < 0) return false;
    if (fd > 2) return isatty(fd) != 0;
    if (known[fd] < 0) known[fd] = isatty(fd) != 0 ? 1 : 0;
    return known[fd] == 1;
}

void write_text(std::FILE* stream, std::string_view text) {
    if (text.empty()) return;
    std::string escaped;
    if (any_untrusted_text() && writes_to_terminal(stream)) {
        escaped = escape_untrusted_texts(text);
        text = escaped;
    }
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) note_stdout_error(stream);
}

void flush_text(std::FILE* stream) {
    errno = 0;
    if (std::fflush(stream) != 0) note_stdout_error(stream);
}

int finish_output() {
    errno = 0;
    if (std::fflush(stdout) != 0) note_stdout_error(stdout);
    if (std::ferror(stdout) != 0) note_stdout_error(stdout);
    errno = 0;
    if (std::fclose(stdout) != 0) note_stdout_error(stdout);
    return first_stdout_error;
}

std::string write_error_words(int error) {
    return error == ENOSPC ? "\nDisk full.\n" : "\nFile write error.\n";
}

std::optional<std::string> Console::read_line(bool echo) {
    int fd = input_fd();
    std::string line;
    if (isatty(fd) == 0) {
        flush_text(stdout);
        flush_text(out_);
        // No terminal: a plain line from stdin, echoed like a typed one.
        char c;
        bool any = false;
        for (;;) {
            ssize_t n = read(fd, &c, 1);
            if (n <= 0) {
                if (!any) return std::nullopt;
                break;
            }
            any = true;
            if (c == '\n') break;
            if (c != '\r') line.push_back(c);
        }
        if (echo) put_err(line);
        put_err("\n");
        return line;
    }
    character_mode(fd);
    // The question shows only now that the terminal no longer echoes:
    // keys typed the moment it appears are not shown.
    flush_text(stdout);
    flush_text(out_);
    bool ended = false;
    for (;;) {
        unsigned char c;
        ssize_t n = read(fd, &c, 1);
        if (n <= 0) {
            ended = line.empty();
            break;
        }
        if (c == '\r' || c == '\n') break;
        if (c == 8 || c == 127) {
            if (!line.empty()) {
                line.pop_back();
                if (echo) put_err("\b \b");
            }
            continue;
        }
        if (c == 4 && line.empty()) {  // Ctrl-D on an empty line ends the input
            ended = true;
            break;
        }
        if (c < 0x20) {
            put_err("\a");  // control characters are refused
            continue;
        }
        if (line.size() >= 255) {
            put_err("\a*");
            continue;
        }
        line.push_back(static_cast<char>(c));
        if (echo) put_err(std::string_view(reinterpret_cast<const char*>(&c), 1));
    }
    restore_modes();
    // A hidden answer's Enter is not echoed: what follows stays on the line.
    if (echo) put_err("\n");
    if (ended) return std::nullopt;
    return line;
}

std::optional<char> Console::read_key() {
    int fd = input_fd();
    if (isatty(fd) == 0) return std::nullopt;
    character_mode(fd);
    flush_text(stdout);
    flush_text(out_);
    char c = 0;
    ssize_t n = read(fd, &c, 1);
    restore_modes();
    if (n <= 0) return std::nullopt;
    return c;
}

bool Console::ask_yes_no(std::string_view prompt, bool default_yes) {
    say(prompt);
    if (batch_) {
        say("\n");
        return default_yes;
    }
    auto answer = read_line();
    if (!answer) return default_yes;
    return yes_no_answer(*answer, default_yes);
}

std::string Console::ask(std::string_view prompt) {
    say(prompt);
    if (batch_) {
        say("\n");
        return {};
    }
    auto answer = read_line();
    return answer ? *answer : std::string();
}

std::optional<std::string> Console::read_secret(std::string_view prompt) {
    say(prompt);
    return read_line(false);
}

}  // namespace pgp26
