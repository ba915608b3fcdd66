// A recording stand-in for PGP, for tests. It is built as a program named
// "pgp" in <build>/tests/recording_pgp/; point PATH or PGPPATH (or the
// program path in the settings) at that directory, and Velkor runs it in
// place of PGP.
//
// What it does, steered by environment variables:
//   VELKOR_PGP_RECORD  a file that it (re)writes: the working directory on
//                      the first line, then each argument (argv[1] on) on a
//                      line of its own, every line ending in "\n". Not set:
//                      nothing is recorded.
//   VELKOR_PGP_LOG     a file to which every run appends one line: its
//                      arguments, each between square brackets, for example
//                      "[-kv][*][/k/pubring.pgp]" (a run without arguments
//                      appends an empty line). For a test that runs PGP
//                      several times.
//   VELKOR_PGP_STDOUT  a file whose bytes it copies to its standard output,
//                      for example a canned key listing.
//   VELKOR_PGP_PROMPT  a text that it writes to standard output before it
//                      reads one line from standard input (as PGP asks for a
//                      pass phrase); the line read, without its line end,
//                      is written to the file VELKOR_PGP_RECORD + ".input".
//                      Only when standard output is a terminal: a run whose
//                      output goes into a file (a key listing) asks nothing.
//   VELKOR_PGP_WRITE   a file that it (re)writes with the text of
//                      VELKOR_PGP_WRITE_TEXT (empty when not set), as PGP
//                      writes a plaintext.
//   VELKOR_PGP_EXIT    its exit status (a number); 0 when not set.
// It writes nothing else and ends at once.
//
// Example (a test that checks what Velkor passed for "-c"):
//   setenv("VELKOR_PGP_RECORD", "/tmp/x/record", 1);
//   ... run_pgp with "-c /tmp/x/a.txt" and the program path
//       <build>/tests/recording_pgp/pgp ...
//   the record then reads "/cwd\n-c\n/tmp/x/a.txt\n".

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

bool write_record(const char* path, int argc, char** argv) {
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) return false;
    char cwd[PATH_MAX + 1];
    const char* where = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
    std::fprintf(out, "%s\n", where);
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    return std::fclose(out) == 0;
}

bool append_log(const char* path, int argc, char** argv) {
    std::FILE* out = std::fopen(path, "a");
    if (out == nullptr) return false;
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "[%s]", argv[i]);
    std::fputc('\n', out);
    return std::fclose(out) == 0;
}

void copy_to_stdout(const char* path) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) return;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        std::fwrite(buffer, 1, n, stdout);
    std::fclose(in);
}

void prompt_and_record(const char* prompt, const char* record) {
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    std::string line;
    for (int c = std::fgetc(stdin); c != EOF && c != '\n'; c = std::fgetc(stdin))
        line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (record == nullptr) return;
    std::FILE* out = std::fopen((std::string(record) + ".input").c_str(), "w");
    if (out == nullptr) return;
    std::fprintf(out, "%s", line.c_str());
    std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    const char* record = variable("VELKOR_PGP_RECORD");
    if (record != nullptr && !write_record(record, argc, argv)) return 99;
    if (const char* log = variable("VELKOR_PGP_LOG");
        log != nullptr && !append_log(log, argc, argv))
        return 99;
    if (const char* canned = variable("VELKOR_PGP_STDOUT")) copy_to_stdout(canned);
    if (const char* prompt = variable("VELKOR_PGP_PROMPT"); prompt != nullptr && ::isatty(1) != 0)
        prompt_and_record(prompt, record);
    if (const char* written = variable("VELKOR_PGP_WRITE")) {
        std::FILE* out = std::fopen(written, "w");
        if (out == nullptr) return 99;
        const char* text = variable("VELKOR_PGP_WRITE_TEXT");
        if (text != nullptr) std::fputs(text, out);
        if (std::fclose(out) != 0) return 99;
    }
    std::fflush(stdout);
    const char* status = variable("VELKOR_PGP_EXIT");
    return status != nullptr ? std::atoi(status) : 0;
}
