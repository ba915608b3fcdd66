// The dialogue with the user as PGP 2.x held it: questions written to the
// message stream without a newline, answers read from /dev/tty (stdin only
// when there is no terminal), typed characters echoed on stderr, pass phrases
// read without echo.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace pgp26 {

class Console {
  public:
    // out: where questions go (stdout normally, stderr in filter mode).
    // batch: nothing is read, every question takes its default.
    Console(std::FILE* out, bool batch);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    std::FILE* out() const { return out_; }
    bool batch() const { return batch_; }
    void set_batch(bool batch) { batch_ = batch; }
    void set_out(std::FILE* out) { out_ = out; }

    // Writes text to the message stream.
    void say(std::string_view text);

    // Reads one line (without its end). std::nullopt at end of input.
    std::optional<std::string> read_line(bool echo = true);

    // Writes the prompt, reads the answer: "n..." is no, "y..." is yes,
    // anything else (also an empty line, or batch mode) the default.
    bool ask_yes_no(std::string_view prompt, bool default_yes);

    // Writes the prompt and reads an answer (empty in batch mode).
    std::string ask(std::string_view prompt);

    // Reads a pass phrase without echo after writing the prompt.
    std::optional<std::string> read_secret(std::string_view prompt);

    // One key from the terminal, without echo and without Enter (the
    // pager's keys). std::nullopt when answers do not come from a terminal,
    // or its input has ended.
    std::optional<char> read_key();

    // True when answers come from a terminal.
    bool interactive() const;

    // True when /dev/tty could be opened (answers are read from it);
    // false when they are read from stdin.
    bool reads_tty();

  private:
    int input_fd();
    std::FILE* out_;
    bool batch_;
    int tty_fd_ = -1;
    bool opened_ = false;
};

// Writes text to a stream (stdout or stderr). On a terminal, the text that
// came from keys and messages is written with its control characters
// escaped (bridge/terminal_controls). The first failed write to stdout is
// remembered for finish_output.
void write_text(std::FILE* stream, std::string_view text);

// True when the stream is a terminal.
bool writes_to_terminal(std::FILE* stream);

// Flushes a stream, remembering a failure as write_text does.
void flush_text(std::FILE* stream);

// At the end of a run: flushes and closes stdout, and gives the error number
// of the first write, flush or close of it that failed (0 when all went out).
int finish_output();

// PGP's words for a failed write: "\nDisk full.\n" or "\nFile write error.\n".
std::string write_error_words(int error);

// True for answers that mean yes under PGP's rule; default for the others.
bool yes_no_answer(std::string_view answer, bool default_yes);

}  // namespace pgp26
