#pragma once
// Text files read line by line: a line ends at CR, LF or CR LF, and a
// Ctrl-Z character ends the file. Reading past the end gives empty lines.

#include <cstdio>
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
    void close();

  private:
    int peek();
    int get();

    std::FILE* file_ = nullptr;
    bool ended_ = false;  // a Ctrl-Z or the end of the file was met
};

// Opens a file for reading with no error test of its own: a failure ends the
// program with the run-time error for it.
void open_or_fail(TextReader& reader, std::string_view path);

}  // namespace platform
