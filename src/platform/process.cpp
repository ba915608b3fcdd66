#include "platform/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <termios.h>

#include <cerrno>
#include <cstring>

#include "platform/console.hpp"
#include "platform/job_control.hpp"

extern char** environ;

namespace platform {

std::vector<std::string> split_dos_words(std::string_view tail) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    bool quoted = false;
    for (char c : tail) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (!quoted && c == ' ') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word.push_back(c);
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

namespace {

bool directory_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The DOS code for a start that failed with errno `err`.
int dos_code_for(int err, const std::string& program) {
    switch (err) {
        case ENOENT: {
            struct stat st {};
            if (::stat(program.c_str(), &st) == 0) {
                // The file is there but its interpreter or loader is not: it
                // cannot be run as it stands.
                return dos_error::invalid_format;
            }
            const auto slash = program.rfind('/');
            if (slash != std::string::npos && slash > 0 &&
                !directory_exists(program.substr(0, slash))) {
                return dos_error::path_not_found;
            }
            return dos_error::file_not_found;
        }
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return dos_error::path_not_found;
        case EACCES:
        case EPERM:
        case ETXTBSY:
        case EISDIR:
            return dos_error::access_denied;
        case E2BIG:
        case ENOMEM:
        case EAGAIN:
            return dos_error::not_enough_memory;
        case ENOEXEC:
        default:
            return dos_error::invalid_format;
    }
}

// Ignores Ctrl-C and Ctrl-\ in this process while a child runs, as a shell does.
class InterruptsIgnored {
  public:
    InterruptsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGINT, &ignore, &old_int_);
        ::sigaction(SIGQUIT, &ignore, &old_quit_);
    }
    ~InterruptsIgnored() {
        ::sigaction(SIGINT, &old_int_, nullptr);
        ::sigaction(SIGQUIT, &old_quit_, nullptr);
    }
    InterruptsIgnored(const InterruptsIgnored&) = delete;
    InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

  private:
    struct sigaction old_int_ {};
    struct sigaction old_quit_ {};
};

// The system's words for a failed start, where they say more than the DOS
// message of its code: a missing file or directory is just what the DOS
// messages say.
std::string reason_for(int err) {
    if (err == ENOENT) return {};
    return std::strerror(err);
}

// The child stopped (Ctrl-Z, or a stop passed on to it): the program's
// whole process group stops too, as the terminal's Ctrl-Z would have
// stopped it, so that the shell has the terminal; when it goes on in the
// foreground it hands the child the terminal again, in the child's own
// modes, and lets it go on.
void pass_stop_on(pid_t child, int tty) {
    struct termios child_modes {};
    const bool have_modes = ::tcgetattr(tty, &child_modes) == 0;
    job_control::take_terminal_back(tty);
    do {
        job_control::stop_self(true);
        // Continued in the background (bg): the child must not have the
        // terminal then, so wait for the foreground.
    } while (::tcgetpgrp(tty) != ::getpgrp());
    job_control::take_continued();
    if (have_modes) ::tcsetattr(tty, TCSADRAIN, &child_modes);
    job_control::give_terminal_to(tty, child);
    ::kill(-child, SIGCONT);
}

// Waits until the child has ended; with a terminal, passes its stops on.
// Returns the child's exit status (128 + N when signal N ended it), or -1
// when it could not be learnt.
int wait_for(pid_t child, int tty) {
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(child, &status, tty >= 0 ? WUNTRACED : 0);
        if (r < 0) {
            if (errno != EINTR) return -1;
            // A stop asked of the program itself goes to the child, whose
            // stop then stops the program.
            if (tty >= 0 && job_control::take_stop_request()) ::kill(-child, SIGTSTP);
            continue;
        }
        if (WIFSTOPPED(status)) {
            pass_stop_on(child, tty);
            continue;
        }
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return -1;
    }
}

// Keeps the ending signals waiting while the child is started and noted,
// so that an end in between cannot leave it running.
class EndSignalsHeld {
  public:
    EndSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2})
            sigaddset(&held, sig);
        ::sigprocmask(SIG_BLOCK, &held, &old_);
    }
    ~EndSignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    EndSignalsHeld(const EndSignalsHeld&) = delete;
    EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

  private:
    sigset_t old_{};
};

}  // namespace

int run_child(const std::string& program, const std::vector<std::string>& args,
              const ChildOptions& options, int* exit_status, std::string* reason) {
    if (exit_status != nullptr) *exit_status = -1;
    if (reason != nullptr) reason->clear();
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.stdout_path.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.stdout_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    // Every signal at its default in the child, whatever this program
    // ignores or catches (SIGXFSZ, which the program ignores, included).
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    // A process group of its own, so that it can be ended as a whole (with
    // whatever it starts) and be handed the terminal; without a terminal, a
    // session of its own, whose group it leads just the same.
    int flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (options.without_terminal) {
        flags |= POSIX_SPAWN_SETSID;
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    } else {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attr, 0);
    }
    posix_spawnattr_setflags(&attr, static_cast<short>(flags));
    const int tty = options.without_terminal ? -1 : job_control::terminal_for_child();
    // The child makes itself the foreground group before it runs, so that
    // it never reads the terminal from the background.
    if (tty >= 0) posix_spawn_file_actions_addtcsetpgrp_np(&actions, tty);

    int result = 0;
    {
        // Ignored before the terminal leaves raw mode and until it is back in
        // it, so that a Ctrl-C typed at any moment of the hand-over cannot end
        // Velkor.
        InterruptsIgnored quiet;
        begin_child(options.text_colour);
        pid_t pid = 0;
        int err = 0;
        {
            EndSignalsHeld held;
            err = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
            if (err == 0) job_control::child_running(pid, tty);
        }
        if (err != 0) {
            result = program.empty() ? dos_error::file_not_found : dos_code_for(err, program);
            if (reason != nullptr && !program.empty()) *reason = reason_for(err);
        } else {
            const int status = wait_for(pid, tty);
            job_control::child_running(0, -1);
            if (exit_status != nullptr) *exit_status = status;
        }
        // Also after a failed start: the child may have taken the terminal
        // before its program could not be run.
        job_control::take_terminal_back(tty);
        end_child();
    }
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

}  // namespace platform
