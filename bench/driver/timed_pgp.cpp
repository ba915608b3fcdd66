// Stands in for pgp while the bench times Velkor's start-up: runs the real
// pgp (VELKOR_BENCH_PGP) directly with the same arguments, standard input
// and output, and adds its wall time in seconds as one line to the file
// VELKOR_BENCH_PGP_TIMES. The bench subtracts those times from the start-up
// to get Velkor's own share of that very start-up. The exit status is the
// real pgp's (128 + N when signal N ended it).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    (void)argc;
    const char* real = std::getenv("VELKOR_BENCH_PGP");
    const char* times = std::getenv("VELKOR_BENCH_PGP_TIMES");
    if (real == nullptr || times == nullptr) {
        std::fprintf(stderr,
                     "timed_pgp: VELKOR_BENCH_PGP and VELKOR_BENCH_PGP_TIMES must be set\n");
        return 127;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return 127;
    if (pid == 0) {
        argv[0] = const_cast<char*>(real);
        ::execv(real, argv);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const int fd = ::open(times, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string line = std::to_string(took.count()) + "\n";
        [[maybe_unused]] const ssize_t n = ::write(fd, line.data(), line.size());
        ::close(fd);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
