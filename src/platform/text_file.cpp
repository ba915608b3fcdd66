/*
 * Reads a text file through one stdio stream, either line by line or in bulk. Reading with nothing
 * open is a run-time error, so open must come first; it drops any stream still held. The line path
 * goes byte by byte through get and peek and stops at a Ctrl-Z, while the bulk reads pass that
 * byte through. Both share the stream's position and ended_, which stays set until the next open.
 */
#include "platform/text_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/console.hpp"
#include "platform/files.hpp"

namespace platform {

namespace {
constexpr int ctrl_z = 0x1A;
}

TextReader::~TextReader() {
    close();
}

bool TextReader::open(std::string_view path) {
    close();
    ended_ = false;
    const int fd = open_regular_for_reading(path);
    if (fd < 0) return false;
    file_ = ::fdopen(fd, "rb");
    // fdopen takes over the descriptor only when it succeeds; after a failure it would leak unless
    // closed here.
    if (file_ == nullptr) ::close(fd);
    return file_ != nullptr;
}

void TextReader::close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

int TextReader::get() {
    // One reader per stream and one thread: the stream's lock is not needed.
    const int c = ::getc_unlocked(file_);
    if (c == EOF && std::ferror(file_)) runtime_error(error::read_error);
    return c;
}

int TextReader::peek() {
    const int c = get();
    if (c != EOF) std::ungetc(c, file_);
    return c;
}

bool TextReader::eof() {
    if (file_ == nullptr) runtime_error(error::file_not_open);
    if (ended_) return true;
    const int c = peek();
    if (c == EOF || c == ctrl_z) ended_ = true;
    return ended_;
}

std::string TextReader::read_all() {
    if (file_ == nullptr) runtime_error(error::file_not_open);
    // One read of the whole file into a text of its size; a file that grows
    // meanwhile (or reports no size) is read on in blocks.
    std::string text;
    struct stat st {};
    if (::fstat(::fileno(file_), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        text.resize(static_cast<std::size_t>(st.st_size));
        // The second resize cuts the text to what fread delivered: with 30 bytes of a 100-byte
        // file already read as lines, 70 remain.
        text.resize(std::fread(text.data(), 1, text.size(), file_));
    }
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file_);
        text.append(buffer, n);
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file_)) runtime_error(error::read_error);
    ended_ = true;
    return text;
}

std::size_t TextReader::read_block(char* into, std::size_t size) {
    if (file_ == nullptr) runtime_error(error::file_not_open);
    const std::size_t n = std::fread(into, 1, size, file_);
    if (std::ferror(file_)) runtime_error(error::read_error);
    if (n < size) ended_ = true;
    return n;
}

std::string TextReader::read_line(std::size_t max_length) {
    std::string line;
    if (eof()) return line;
    for (;;) {
        const int c = get();
        // A last line without a line end is still returned. The Ctrl-Z is consumed here, so ended_
        // must be set or the next call would read on behind it.
        if (c == EOF || c == ctrl_z) {
            ended_ = true;
            break;
        }
        if (c == '\r') {
            if (peek() == '\n') get();
            break;
        }
        if (c == '\n') break;
        // Characters past the limit are consumed but dropped, so the next call starts at a new
        // line.
        if (line.size() < max_length) line.push_back(static_cast<char>(c));
    }
    return line;
}

std::optional<std::string> read_text_file(std::string_view path) {
    TextReader reader;
    if (!reader.open(path)) return std::nullopt;
    return reader.read_all();
}

void open_or_fail(TextReader& reader, std::string_view path) {
    if (reader.open(path)) return;
    runtime_error(last_file_error());
}

}  // namespace platform
