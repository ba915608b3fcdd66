#include "platform/terminal_backend.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "codec/cp437.hpp"
#include "codec/radix64.hpp"
#include "platform/job_control.hpp"
#include "platform/pc_colours.hpp"
#include "platform/terminal_restore.hpp"

namespace platform {
namespace {

// SIGWINCH, SIGTSTP and SIGCONT reach the input loop through this pipe (the
// handlers write a byte); the two descriptors are what the handlers need.
int winch_pipe[2] = {-1, -1};

void on_winch(int /*sig*/) {
    const int saved = errno;
    const char byte = 'w';
    [[maybe_unused]] const ssize_t n = ::write(winch_pipe[1], &byte, 1);
    errno = saved;
}

bool install_winch_handler() {
    if (winch_pipe[0] < 0) {
        if (::pipe2(winch_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    }
    struct sigaction action {};
    action.sa_handler = on_winch;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGWINCH, &action, nullptr) == 0;
}

void drain_winch_pipe() {
    std::array<char, 64> buffer{};
    while (::read(winch_pipe[0], buffer.data(), buffer.size()) > 0) {
    }
}

// Private modes saved at start and restored at the end where the terminal
// knows XTSAVE/XTRESTORE: Alt sends Esc, any-motion mouse, SGR mouse.
constexpr const char* save_modes = "\x1b[?1036;1003;1006;2004s";
constexpr const char* restore_modes = "\x1b[?1036;1003;1006;2004r";
// Pasted text comes between marks, so that the editor takes it as text.
constexpr const char* bracketed_paste_on = "\x1b[?2004h";
constexpr const char* bracketed_paste_off = "\x1b[?2004l";
constexpr const char* alt_sends_esc = "\x1b[?1036h";
constexpr const char* mouse_reporting_on = "\x1b[?1003h\x1b[?1006h";
constexpr const char* mouse_reporting_off = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// DECSCUSR shapes: 0 the terminal's default, 1 blinking block, 3 blinking
// underline (the PC's cursors blink).
constexpr int decscusr_default = 0;
constexpr int decscusr_block = 1;
constexpr int decscusr_underline = 3;

bool no_color_requested() {
    const char* v = std::getenv("NO_COLOR");
    return v != nullptr && v[0] != '\0';
}

std::int64_t monotonic_ms() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void append_utf8(std::string& s, char32_t u) {
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
}

}  // namespace

std::unique_ptr<TerminalBackend> TerminalBackend::open(std::string& error) {
    return open_on(-1, error);
}

std::unique_ptr<TerminalBackend> TerminalBackend::open_on(int tty_fd, std::string& error) {
    std::unique_ptr<TerminalBackend> t(new TerminalBackend);
    if (!t->set_up(tty_fd, error)) {
        t->closed_ = true;
        return nullptr;
    }
    return t;
}

bool TerminalBackend::set_up(int tty_fd, std::string& error) {
    if (tty_fd >= 0) {
        in_fd_ = out_fd_ = tty_fd;
    } else if (::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1) {
        in_fd_ = STDIN_FILENO;
        out_fd_ = STDOUT_FILENO;
    } else {
        own_fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (own_fd_ < 0) {
            error = "no terminal to run on";
            return false;
        }
        in_fd_ = out_fd_ = own_fd_;
    }
    if (::tcgetattr(in_fd_, &found_) != 0) {
        error = "no terminal to run on";
        return false;
    }
    const char* term = std::getenv("TERM");
    if (term == nullptr || term[0] == '\0') {
        error = "TERM is not set";
        return false;
    }

    // Every step below registers its undo right away.
    restore::set_output(out_fd_);
    restore::install_handlers();
    restore::add_modes(in_fd_, found_);
    if (!install_winch_handler()) {
        error = "cannot watch the terminal size";
        restore::undo_all();
        return false;
    }
    // Ctrl-Z is ours before ncurses opens, which would otherwise handle it
    // itself (and wrongly while a child runs).
    job_control::install(in_fd_, winch_pipe[1]);
    write_out(save_modes);
    restore::add_bytes(restore_modes, std::string(save_modes) + alt_sends_esc);

    // Characters are shown and read in the user's character set.
    std::setlocale(LC_CTYPE, "");
    const bool monochrome = no_color_requested();
    screen_ = CursesScreen::open({in_fd_, out_fd_, term, monochrome}, error);
    if (!screen_) {
        restore::undo_all();
        return false;
    }
    restore::add_bytes(screen_->cap("sgr0") + screen_->leave_alternate(),
                       screen_->enter_alternate());
    restore::add_action(CursesScreen::end_current);

    // Raw mode: no echo, no line editing, no signals from Ctrl-C, Ctrl-Z or
    // Ctrl-\, no XON/XOFF, no literal-next or discard; Enter arrives as CR.
    ::tcgetattr(in_fd_, &raw_);
    raw_.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                                           PARMRK | INPCK);
    raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw_.c_cflag = (raw_.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    raw_.c_cc[VMIN] = 1;
    raw_.c_cc[VTIME] = 0;
    ::tcsetattr(in_fd_, TCSANOW, &raw_);
    screen_->keep_modes();

    write_out(alt_sends_esc);
    write_out(bracketed_paste_on);
    restore::add_bytes(bracketed_paste_off, bracketed_paste_on);
    mouse_ = !screen_->cap("kmous").empty();
    if (mouse_) {
        mouse_on_ = mouse_reporting_on;
        mouse_off_ = mouse_reporting_off;
        write_out(mouse_on_);
        restore::add_bytes(mouse_off_, mouse_on_);
    }
    has_shape_ = !screen_->cap("Ss").empty();
    restore::add_bytes(screen_->cap("sgr0") + screen_->cap("cnorm") +
                       (has_shape_ ? screen_->cap("Ss", decscusr_default) : std::string()));

    colour_ = !monochrome && screen_->has_colour();
    const cc_t erase = found_.c_cc[VERASE];
    // An erase character switched off (_POSIX_VDISABLE, 0 on Linux) counts as DEL.
    decoder_ = codec::KeyDecoder({erase != 0 ? erase : std::uint8_t{127}, screen_->utf8()});
    check_size();
    return true;
}

TerminalBackend::~TerminalBackend() {
    shutdown();
}

void TerminalBackend::shutdown() {
    if (closed_) return;
    closed_ = true;
    restore::undo_all();
    job_control::uninstall();
    screen_.reset();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGWINCH, &dfl, nullptr);
    if (own_fd_ >= 0) ::close(own_fd_);
    own_fd_ = -1;
}

void TerminalBackend::fatal(int code) {
    shutdown();
    std::fprintf(stderr, "Runtime error %d\n", code);
    std::exit(code);
}

void TerminalBackend::write_out(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t n = ::write(out_fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void TerminalBackend::present(const CellGrid& cells, const CursorState& cursor) {
    if (closed_ || in_child_) return;
    console_text_ = false;
    console_replay_.clear();
    if (too_small_) {
        shown_ = cells;
        shown_cursor_ = cursor;
        shown_valid_ = true;
        if (!notice_shown_) show_size_notice();
        return;
    }
    const bool full = repaint_ || !shown_valid_;
    if (!full && cells == shown_ && cursor == shown_cursor_) return;
    if (after_child_) {
        // A child that switched screens itself (a full-screen editor) may
        // have left the main screen showing.
        write_out(screen_->enter_alternate());
        after_child_ = false;
    }
    screen_->draw(cells, full ? nullptr : &shown_);
    const bool visible = cursor.shape != CursorShape::hidden;
    screen_->place_cursor(cursor.col, cursor.row, visible);
    if (full) screen_->repaint_all();
    screen_->update();
    if (visible) apply_cursor_shape(cursor.shape);
    shown_ = cells;
    shown_cursor_ = cursor;
    shown_valid_ = true;
    repaint_ = false;
}

void TerminalBackend::apply_cursor_shape(CursorShape shape) {
    if (!has_shape_ || shape_sent_ == static_cast<int>(shape)) return;
    int ps = decscusr_default;
    if (shape == CursorShape::underline) ps = decscusr_underline;
    if (shape == CursorShape::block) ps = decscusr_block;
    write_out(screen_->cap("Ss", ps));
    shape_sent_ = static_cast<int>(shape);
}

int TerminalBackend::terminal_columns() const {
    return screen_ ? screen_->width() : screen_columns;
}

int TerminalBackend::terminal_rows() const {
    return screen_ ? screen_->height() : screen_rows;
}

void TerminalBackend::to_screen_cells(std::deque<codec::InputEvent>& out, std::size_t first) const {
    const int margin = screen_->left_margin();
    if (margin == 0) return;
    for (std::size_t i = first; i < out.size();) {
        codec::InputEvent& e = out[i];
        if (e.kind != codec::InputEvent::Kind::mouse) {
            ++i;
            continue;
        }
        e.col -= margin;
        if (e.col < 1 || e.col > screen_columns) {
            // A button let go beside the screen still ends what its press began.
            if (e.action != codec::MouseAction::release) {
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            e.col = std::clamp(e.col, 1, screen_columns);
        }
        ++i;
    }
}

void TerminalBackend::check_size() {
    struct winsize ws {};
    if (::ioctl(out_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
    const int rows = ws.ws_row;
    const int cols = ws.ws_col;
    if (rows != screen_->height() || cols != screen_->width()) {
        screen_->resize(rows, cols);
        resized_ = true;
    }
    too_small_ = rows < screen_rows || cols < screen_columns;
    repaint_ = true;
    notice_shown_ = false;
    if (console_text_) return;  // the child's text stays until the next draw
    if (too_small_) {
        show_size_notice();
    } else if (shown_valid_) {
        present(shown_, shown_cursor_);
    }
}

void TerminalBackend::show_size_notice() {
    char notice[120];
    std::snprintf(notice, sizeof notice,
                  "Please make the terminal at least %d x %d (it is %d x %d).", screen_columns,
                  screen_rows, screen_->width(), screen_->height());
    screen_->show_notice(notice);
    notice_shown_ = true;
    shape_sent_ = -1;
}

void TerminalBackend::wait_input(int timeout_ms, std::deque<codec::InputEvent>& out) {
    if (closed_) return;
    const std::int64_t start = now_ms();
    const std::size_t before = out.size();
    // The terminal is looked at once at least, so that a wait of 0 ms (the
    // test for a key waiting) sees what has arrived.
    bool looked = false;
    for (;;) {
        const std::int64_t now = now_ms();
        if (too_small_ && !console_text_) {
            // Keys pressed while the screen cannot be shown are dropped,
            // except Ctrl-Z: the program stops at any size.
            out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(),
                                     [](const codec::InputEvent& e) {
                                         return !codec::is_suspend_key(e);
                                     }),
                      out.end());
        }
        if (resized_) {
            resized_ = false;
            out.push_back(codec::InputEvent::resized(screen_->width(), screen_->height()));
        }
        if (out.size() > before) return;
        int wait = -1;
        if (timeout_ms >= 0) {
            const std::int64_t left = start + timeout_ms - now;
            if (left <= 0 && looked) return;
            wait = static_cast<int>(std::max<std::int64_t>(0, left));
        }
        looked = true;
        if (const auto due = decoder_.deadline()) {
            const auto until = static_cast<int>(std::max<std::int64_t>(0, *due - now));
            wait = wait < 0 ? until : std::min(wait, until);
        }
        std::array<pollfd, 2> fds{{{in_fd_, POLLIN, 0}, {winch_pipe[0], POLLIN, 0}}};
        const int ready = ::poll(fds.data(), fds.size(), wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            hang_up();
        }
        if ((fds[1].revents & POLLIN) != 0) {
            drain_winch_pipe();
            if (job_control::take_stop_request()) {
                stop(false);
            } else if (job_control::take_continued()) {
                // Continued after a stop that was not ours (SIGSTOP): the
                // shell has set its own modes meanwhile.
                ::tcsetattr(in_fd_, TCSADRAIN, &raw_);
                after_stop();
            }
            check_size();
        }
        if ((fds[0].revents & POLLIN) != 0) {
            read_terminal(out);
        } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            hang_up();
        }
        decoder_.tick(now_ms(), out);
    }
}

void TerminalBackend::read_terminal(std::deque<codec::InputEvent>& out) {
    std::array<char, 4096> buffer{};
    const ssize_t n = ::read(in_fd_, buffer.data(), buffer.size());
    if (n > 0) {
        const std::size_t first = out.size();
        decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), now_ms(), out);
        to_screen_cells(out, first);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        hang_up();
    }
}

void TerminalBackend::suspend() {
    if (closed_ || in_child_ || !job_control::stops_taken()) return;
    // The job stops as a whole, as it would have if the terminal had sent
    // the signal: a make or a script that started the program is seen
    // stopped by the shell, which then has the terminal.
    stop(true);
}

void TerminalBackend::stop(bool whole_job) {
    // Given back exactly as at the end, then taken again as at the start.
    restore::give_back();
    job_control::stop_self(whole_job);
    job_control::take_continued();
    restore::take_again();
    after_stop();
}

void TerminalBackend::after_stop() {
    decoder_.reset();
    shape_sent_ = -1;
    screen_->after_stop();
    const bool text = console_text_;
    check_size();  // repaints the cells, or the request to enlarge the terminal
    if (text && !too_small_) {
        // The text after a child program, which the cells do not hold.
        write_out(screen_->cap("clear") + console_replay_);
    }
}

void TerminalBackend::hang_up() {
    // The terminal is gone: end as a hang-up does.
    ::raise(SIGHUP);
    shutdown();
    std::exit(1);
}

std::int64_t TerminalBackend::now_ms() {
    return monotonic_ms();
}

void TerminalBackend::sleep_ms(int ms) {
    const std::int64_t until = now_ms() + ms;
    for (std::int64_t left = ms; left > 0; left = until - now_ms()) {
        ::poll(nullptr, 0, static_cast<int>(left));
    }
}

void TerminalBackend::beep(int /*hz*/, int /*ms*/) {
    if (!closed_) screen_->ring_bell();
}

bool TerminalBackend::copy_to_clipboard(std::string_view text) {
    if (closed_ || in_child_) return false;
    // The Linux console knows no such sequence and would show its text.
    if (screen_->term().rfind("linux", 0) == 0) return false;
    write_out("\x1b]52;c;" + codec::radix64_encode(text) + "\x07");
    return true;
}

void TerminalBackend::flush_input() {
    if (closed_) return;
    ::tcflush(in_fd_, TCIFLUSH);
    decoder_.reset();
}

void TerminalBackend::begin_child(int text_colour) {
    if (closed_ || in_child_) return;
    in_child_ = true;
    write_out(mouse_off_ + bracketed_paste_off);
    // ncurses gives the terminal its modes as found; the alternate screen
    // stays. The child's text starts where the program's cursor was.
    screen_->suspend();
    std::string s = screen_->full_scroll_region();
    s += screen_->goto_bytes(shown_cursor_.row - 1, shown_cursor_.col - 1);
    if (colour_) s += sgr_for(text_colour, 0);
    s += screen_->cap("cnorm");
    if (has_shape_) s += screen_->cap("Ss", decscusr_default);
    shape_sent_ = static_cast<int>(CursorShape::startup);
    write_out(s);
}

void TerminalBackend::end_child() {
    if (closed_ || !in_child_) return;
    in_child_ = false;
    console_replay_.clear();
    after_child_ = true;
    screen_->resume();
    write_out(mouse_on_ + bracketed_paste_on);
    decoder_.reset();
    repaint_ = true;
    console_text_ = true;
    check_size();
}

void TerminalBackend::console_write(std::string_view text, int fg) {
    if (closed_) return;
    console_text_ = true;
    repaint_ = true;
    std::string s = colour_ ? sgr_for(fg, 0) : std::string();
    for (const char c : text) {
        const auto code = static_cast<std::uint8_t>(c);
        switch (code) {
            case '\n':
                s += "\r\n";
                break;
            case '\r':
                s += '\r';
                break;
            case '\t':
                s += '\t';
                break;
            case 7:
                s += '\a';
                break;
            case 8:
                s += '\b';
                break;
            default:
                if (screen_->utf8()) {
                    append_utf8(s, codec::cp437_to_unicode(code));
                } else {
                    s += codec::cp437_ascii_stand_in(code);
                }
        }
    }
    // The terminal's attributes go back to normal, as ncurses expects them
    // to be when it next draws.
    s += screen_->cap("sgr0");
    write_out(s);
    if (console_replay_.size() < max_console_replay) console_replay_ += s;
}

}  // namespace platform
