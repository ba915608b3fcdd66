#pragma once
// Text files read line by line: a line ends at CR, LF or CR LF, and a
// Ctrl-Z character ends the file. Reading past the end gives empty lines.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class TextReader {
  public:
    TextReader() = default;
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Opens the file for reading; false when that fails (the caller tests it).
    bool open(std::string_view path);
    [[nodiscard]] bool is_open() const { return file_ != nullptr; }
    // True at the end of the file or at a Ctrl-Z.
    bool eof();
    // The next line, of at most max_length characters (the rest of a longer
    // line is skipped). A read error ends the program with run-time error 100.
    std::string read_line(std::size_t max_length = 255);
    // The rest of the file as it stands, Ctrl-Z characters included.
    std::string read_all();
    // Up to `size` bytes of it into `into` (Ctrl-Z characters included):
    // fewer only at its end. A read error ends the program with run-time
    // error 100.
    std::size_t read_block(char* into, std::size_t size);
    void close();

  private:
    int peek();
    int get();

    std::FILE* file_ = nullptr;
    bool ended_ = false;  // a Ctrl-Z or the end of the file was met
};

// The whole content of a file, read at once; nullopt when it does not open
// (as for TextReader::open: a directory does not). A read error ends the
// program with run-time error 100.
std::optional<std::string> read_text_file(std::string_view path);

// Opens a file for reading with no error test of its own: a failure ends the
// program with the run-time error for it.
void open_or_fail(TextReader& reader, std::string_view path);

}  // namespace platform
