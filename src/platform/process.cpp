#include "platform/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.hpp"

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

}  // namespace

int run_child(const std::string& program, const std::vector<std::string>& args,
              const ChildOptions& options, int* exit_status) {
    if (exit_status != nullptr) *exit_status = -1;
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
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    int result = 0;
    {
        // Ignored before the terminal leaves raw mode and until it is back in
        // it, so that a Ctrl-C typed at any moment of the hand-over cannot end
        // Velkor.
        InterruptsIgnored quiet;
        begin_child(options.text_colour);
        pid_t pid = 0;
        const int err = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
        if (err != 0) {
            result = program.empty() ? dos_error::file_not_found : dos_code_for(err, program);
        } else {
            int status = 0;
            pid_t waited = 0;
            while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
            }
            if (exit_status != nullptr && waited == pid) {
                if (WIFEXITED(status))
                    *exit_status = WEXITSTATUS(status);
                else if (WIFSIGNALED(status))
                    *exit_status = 128 + WTERMSIG(status);
            }
        }
        end_child();
    }
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

}  // namespace platform
