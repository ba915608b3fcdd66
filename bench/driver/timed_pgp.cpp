// Stands in for pgp while the bench times Velkor's start-up: runs the real
// pgp (VELKOR_BENCH_PGP) directly with the same arguments, standard input
// and output, and adds its wall time in seconds as one line to the file
// VELKOR_BENCH_PGP_TIMES. The bench subtracts those times from the start-up
// to get Velkor's own share of that very start-up, and also the stand-in's
// own time around each run (its start and end, which Velkor would not have
// with the real pgp): it is kept small, with the C library alone, linked
// statically where the build can. The exit status is the real pgp's (128 +
// N when signal N ended it).

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    (void)argc;
    const char* real = std::getenv("VELKOR_BENCH_PGP");
    const char* times = std::getenv("VELKOR_BENCH_PGP_TIMES");
    if (real == nullptr || times == nullptr) {
        std::fprintf(stderr,
                     "timed_pgp: VELKOR_BENCH_PGP and VELKOR_BENCH_PGP_TIMES must be set\n");
        return 127;
    }
    const double start = now();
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
    const double took = now() - start;
    const int fd = ::open(times, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%.9f\n", took);
        if (n > 0) {
            [[maybe_unused]] const ssize_t w = ::write(fd, line, static_cast<std::size_t>(n));
        }
        ::close(fd);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
