/*
 * Hardens the process and then builds the Session that a command works on. prepare_process comes
 * first, before any pass phrase is in memory. start_session then lays the command line's settings
 * over those of the configuration file, and derives the ring, the console and the pass phrases
 * from the result. A step that ends the run sets exit_now and returns at once, so the later
 * fields, the console among them, may still be unset; callers must look at exit_now before using
 * the session.
 */
#include "cli/startup.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "bridge/regular_file.hpp"
#include "cli/exit_codes.hpp"
#include "console/interrupt.hpp"

namespace pgp26 {

namespace {

void err(const std::string& text) {
    std::fputs(text.c_str(), stderr);
}

// The configuration, when it is a regular file: up to 1 MB of it, cut after
// its last whole line there (a FIFO or a link to /dev/zero counts as no file).
std::optional<std::string> read_config_file(const std::string& path) {
    auto text = read_regular_file(path, setting_file_limit);
    // A text of exactly the limit may have been cut in the middle of a line, and half a setting
    // must not be applied. With a limit of 7, "abc\ndef" becomes "abc\n"; without any line end the
    // text becomes empty, but the file still counts as found.
    if (text && text->size() == setting_file_limit) {
        std::size_t end = text->find_last_of("\r\n");
        text->resize(end == std::string::npos ? 0 : end + 1);
    }
    return text;
}

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The first line on the descriptor named by PGPPASSFD; the descriptor is
// closed afterwards so that no child inherits it.
std::optional<std::string> passphrase_from_fd(const std::string& number) {
    char* end = nullptr;
    long fd = std::strtol(number.c_str(), &end, 10);
    // The whole text must be a number from 0 to 1024: "3x" stops strtol at the x and is refused.
    // The empty text needs its own test, because there *end is already the terminating zero.
    if (number.empty() || *end != '\0' || fd < 0 || fd > 1024) return std::nullopt;
    std::string line;
    char c;
    std::size_t read_bytes = 0;
    // Reading byte by byte takes nothing beyond the newline. The limit counts the bytes read,
    // dropped '\r' included, and end of input ends the line as a newline does.
    while (read_bytes++ < setting_file_limit && read(static_cast<int>(fd), &c, 1) == 1 &&
           c != '\n') {
        if (c != '\r') line.push_back(c);
    }
    // No child may inherit it; a standard descriptor stays open on /dev/null
    // so that later pipes never take its number.
    if (fd <= 2) {
        int null_fd = open("/dev/null", O_RDWR);
        // open gives the lowest free number, so if fd was already closed /dev/null may have landed
        // on fd itself. It is then in place, and closing it would free the number again.
        if (null_fd >= 0 && null_fd != fd) {
            dup2(null_fd, static_cast<int>(fd));
            close(null_fd);
        }
    } else {
        close(static_cast<int>(fd));
    }
    return line;
}

}  // namespace

void prepare_process() {
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // What gpg makes for pgp (in scratch folders, in the home) is private,
    // as pgp's own new files are.
    umask(077);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // The handlers must stand before the parent-death signal is asked for below, so that its
    // SIGHUP runs the clean-ups instead of just killing pgp.
    install_interrupt_handler();
    // A parent that ends first (killed, even) leaves pgp holding the
    // terminal in the middle of a question: it is then hung up.
    pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGHUP, 0, 0, 0);
    // A parent that ended before the prctl call took effect sends no signal any more. The changed
    // parent process number shows it, and pgp hangs itself up.
    if (getppid() != parent) raise(SIGHUP);
}

std::string usage_text() {
    return "\nUsage summary:\n"
           "To encrypt a plaintext file with recipent's public key, type:\n"
           "   pgp -e textfile her_userid [other userids] (produces textfile.pgp)\n"
           "To sign a plaintext file with your secret key:\n"
           "   pgp -s textfile [-u your_userid]           (produces textfile.pgp)\n"
           "To sign a plaintext file with your secret key, and then encrypt it\n"
           "   with recipent's public key, producing a .pgp file:\n"
           "   pgp -es textfile her_userid [other userids] [-u your_userid]\n"
           "To encrypt with conventional encryption only:\n"
           "   pgp -c textfile\n"
           "To decrypt or check a signature for a ciphertext (.pgp) file:\n"
           "   pgp ciphertextfile [-o plaintextfile]\n"
           "To produce output in ASCII for email, add the -a option to other options.\n"
           "To generate your own unique public/secret key pair:  pgp -kg\n"
           "For help on other key management functions, type:   pgp -k\n";
}

std::string key_help_text() {
    return "\nKey management functions:\n"
           "To generate your own unique public/secret key pair:\n"
           "   pgp -kg\n"
           "To add a key file's contents to your public or secret key ring:\n"
           "   pgp -ka keyfile [keyring]\n"
           "To remove a key or a user ID from your public or secret key ring:\n"
           "   pgp -kr userid [keyring]\n"
           "To edit your user ID or pass phrase:\n"
           "   pgp -ke your_userid [keyring]\n"
           "To extract (copy) a key from your public or secret key ring:\n"
           "   pgp -kx userid keyfile [keyring]\n"
           "To view the contents of your public key ring:\n"
           "   pgp -kv[v] [userid] [keyring]\n"
           "To check signatures on your public key ring:\n"
           "   pgp -kc [userid] [keyring]\n"
           "To sign someone else's public key on your public key ring:\n"
           "   pgp -ks her_userid [-u your_userid] [keyring]\n"
           "To remove selected signatures from a userid on a keyring:\n"
           "   pgp -krs userid [keyring]\n"
           "To permanently revoke your own key, or to disable or re-enable a key:\n"
           "   pgp -kd userid [keyring]\n";
}

Startup start_session(const std::vector<std::string>& args, const std::string& argv0) {
    Startup start;
    Session& s = start.session;
    ParsedCommandLine parsed = parse_command_line(args);
    s.line = parsed.line;

    s.pgp_path = env("PGPPATH");
    if (s.pgp_path.empty()) s.pgp_path = join_path(env("HOME"), ".pgp");

    // The user's configuration: .pgprc, else config.txt.
    std::optional<std::string> config;
    std::string config_name;
    // The first file that can be read wins and the two are never merged: even an empty .pgprc
    // keeps config.txt from being read.
    for (const char* name : {".pgprc", "config.txt"}) {
        config = read_config_file(join_path(s.pgp_path, name));
        if (config) {
            config_name = name;
            break;
        }
    }
    if (!config) {
        err("\aNo configuration file found.\n");
    } else {
        ConfigReport report = read_config_text(s.settings, *config, config_name);
        for (const std::string& m : report.messages)
            err(m + "\n");
        // The messages are all printed before this test, so the user sees each of them at once;
        // messages without an error do not stop the run.
        if (report.errors > 0) {
            start.exit_now = exit_code::invalid_arguments;
            return start;
        }
    }
    // These come after the configuration file so that they override it. The first one refused ends
    // the run, before the banner further down, which is why the banner is printed here.
    for (const std::string& setting : s.line.settings) {
        SettingResult r = apply_setting(s.settings, setting, true);
        if (r.outcome != SettingOutcome::applied) {
            err("pgp: " + r.message + "\n\n");
            err(banner_text(static_cast<long>(std::time(nullptr))));
            err("Invalid arguments.\n");
            start.exit_now = exit_code::invalid_arguments;
            return start;
        }
    }
    // A bad option letter was found before the configuration was read but is told only now, so
    // complaints about the configuration or a +setting come first and may end the run instead.
    if (parsed.error) {
        err(argv0 + ": illegal option -- " + std::string(1, parsed.error->letter) + "\n");
        if (parsed.error->after_k) {
            err(key_help_text());
        } else {
            err("Invalid arguments.\n");
        }
        start.exit_now = exit_code::invalid_arguments;
        return start;
    }

    s.default_ring =
        s.settings.pub_ring.empty() ? join_path(s.pgp_path, "pubring.pgp") : s.settings.pub_ring;
    // The letters only switch these on; without them, the value from the configuration or a
    // +setting stays.
    if (s.line.has('a')) s.settings.armor = true;
    if (s.line.has('t')) s.settings.text_mode = true;
    // In these cases stdout carries the command's output, and a question written there would end
    // up in the middle of the data.
    bool filter = s.line.has('f') || (s.line.output && *s.line.output == "-");
    // The console keeps its own copy of batch_mode: a later change to the settings reaches it only
    // through set_batch.
    s.console = std::make_unique<Console>(filter ? stderr : stdout, s.settings.batch_mode);

    if (s.settings.verbose > 0) err(banner_text(static_cast<long>(std::time(nullptr))));

    // Help ends with the code for invalid arguments, 5, even when the user asked for it.
    if (s.line.help) {
        err(s.line.key_mode ? key_help_text() : usage_text());
        start.exit_now = exit_code::invalid_arguments;
        return start;
    }
    if (s.line.key_mode && s.line.key_command == '\0') {
        err(key_help_text());
        start.exit_now = exit_code::invalid_arguments;
        return start;
    }

    // Pass phrases given in advance, tried in this order before any prompt.
    if (!env("PGPPASS").empty()) s.passphrases.push_back(env("PGPPASS"));
    for (const std::string& z : s.line.passphrases)
        s.passphrases.push_back(z);
    if (!env("PGPPASSFD").empty()) {
        // Read last, so a run that ended above leaves the descriptor untouched. A PGPPASSFD that
        // is not a number in range adds no pass phrase, and the run goes on.
        auto line = passphrase_from_fd(env("PGPPASSFD"));
        if (line) s.passphrases.push_back(*line);
    }
    return start;
}

}  // namespace pgp26
