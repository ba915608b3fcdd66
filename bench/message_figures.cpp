// pgp's message operations against gpg's own, in pairs, on the same home.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "figure_groups.hpp"

namespace bench {

namespace fs = std::filesystem;

namespace {

// A text file of about `bytes` bytes: lines of 76 printable characters.
void write_text_file(const std::string& path, std::size_t bytes) {
    // The fixed seed gives the same text at each run of the benchmark, so figures of different
    // runs are about the same input.
    std::mt19937 random(42);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::ofstream out(path, std::ios::binary);
    // All 77 characters start as newlines and the loop below replaces only the first 76, so the
    // line end stays in place.
    std::string line(77, '\n');
    // Whole lines only, so the size is rounded up to a multiple of 77: for 1 << 20 (1,048,576)
    // bytes it writes 13,618 lines, 1,048,586 bytes.
    for (std::size_t written = 0; written < bytes; written += line.size()) {
        // The array also holds the literal's closing zero as a 65th element; % 64 keeps it out of
        // the text.
        for (std::size_t i = 0; i < 76; ++i)
            line[i] = alphabet[random() % 64];
        out << line;
    }
}

// The e-mail addresses of the first `count` keys that gpg holds fully
// valid (so that gpg in batch mode encrypts to them) and that are neither
// revoked, expired nor disabled; the owner's own key only when there is no
// other (a small ring).
std::vector<std::string> valid_recipients(const Bench& bench, const std::string& home,
                                          std::size_t count) {
    const std::string listing =
        output_of(Run{gpg_call(home, {"--with-colons", "--fixed-list-mode", "--list-keys"}),
                      plain_environment(bench, home)});
    std::vector<std::string> full, own;
    std::istringstream lines(listing);
    std::string line;
    // Carries the validity from a "pub" record to the "uid" record after it; 0 means that no user
    // ID is to be taken now.
    char validity = 0;
    // Only `full` counts towards the limit, so finding the owner's key does not end the search.
    while (std::getline(lines, line) && full.size() < count) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string x; std::getline(fields, x, ':');)
            f.push_back(x);
        // Skips short records, so that f[9] and f[11] below exist.
        if (f.size() < 12) continue;
        // Field 12 holds the key's capabilities, where gpg marks a disabled key with a capital D.
        // Revoked and expired keys need no test of their own: their validity letter is neither f
        // nor u. The size test guards f[1][0] against an empty field.
        if (f[0] == "pub")
            validity = f[11].find('D') == std::string::npos && f[1].size() == 1 ? f[1][0] : 0;
        if (f[0] != "uid" || (validity != 'f' && validity != 'u')) continue;
        const std::size_t open = f[9].find('<'), close = f[9].find('>');
        if (open != std::string::npos && close != std::string::npos)
            (validity == 'f' ? full : own).push_back(f[9].substr(open + 1, close - open - 1));
        validity = 0;  // the key's first user ID only
    }
    return full.empty() ? own : full;
}

}  // namespace

// Makes the input files, has gpg prepare one encrypted and one signed message, then times each
// operation of the table as pairs of a pgp and a gpg run.
void message_figures(Bench& bench, int n, const std::string& home) {
    const std::string keys = thousands(n) + " keys";
    const std::string dir = bench.work + "/messages" + std::to_string(n);
    fs::create_directories(dir);
    const std::vector<std::string> env = plain_environment(bench, home);
    const std::string owner = "user0001@example.org";
    const std::string text = dir + "/letter", large = dir + "/large";
    write_text_file(text, 1 << 20);
    write_text_file(large, bench.options.smoke ? 1 << 20 : 100 << 20);
    // A small ring (the smoke run's) may have fewer fully valid keys.
    const std::vector<std::string> to = valid_recipients(bench, home, 20);
    // The table below uses to[0], so an empty list must not get that far.
    if (to.empty()) {
        bench.progress("no fully valid key on the ring: no message figures");
        return;
    }
    const std::string many = std::to_string(to.size()) + " recipients";
    // The messages to take apart, made once by gpg.
    const std::string encrypted = dir + "/encrypted.pgp", signed_text = dir + "/signed.asc";
    // Encrypted to the owner, because both programs must decrypt it with a secret key of this
    // home.
    output_of(Run{gpg_call(home, {"--yes", "-r", owner, "-o", encrypted, "--encrypt", text}), env});
    output_of(Run{gpg_call(home, {"--yes", "-u", owner, "-o", signed_text, "--clearsign", text}),
                  env});

    // +force here, like --yes in the gpg calls, lets a run overwrite the output of the run before
    // it; both sides of an operation write to the same name.
    auto pgp = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {pgp_program(bench), "+batchmode", "+force"});
        return Run{words, env, dir};
    };
    auto gpg = [&](const std::vector<std::string>& words) { return Run{gpg_call(home, words), env, dir}; };
    struct Operation {
        std::string name;
        Run ours;
        Run anchor;
        std::string anchor_name;
        std::string target;
    };
    // pgp takes the recipients as bare words after the file, gpg wants -r before each. For a and
    // b: "-e letter a b -o twenty.pgp" against "-r a -r b --yes -o twenty.pgp --encrypt letter".
    // The file is called twenty even if fewer were found; `many` states the real number.
    std::vector<std::string> pgp_twenty = {"-e", text}, gpg_twenty;
    for (const std::string& r : to) {
        pgp_twenty.push_back(r);
        gpg_twenty.insert(gpg_twenty.end(), {"-r", r});
    }
    pgp_twenty.insert(pgp_twenty.end(), {"-o", "twenty.pgp"});
    gpg_twenty.insert(gpg_twenty.end(), {"--yes", "-o", "twenty.pgp", "--encrypt", text});
    // The commands are built here in full, so both recipient lists must be complete by now.
    const Operation operations[] = {
        {"decrypt 1 MB", pgp({encrypted, "-o", "decrypted"}),
         gpg({"--yes", "-o", "decrypted", "--decrypt", encrypted}), "gpg --decrypt",
         "pair<=1.5+0.015"},
        {"check a clear-signed 1 MB", pgp({signed_text, "-o", "checked"}),
         gpg({"--yes", "-o", "checked", "--decrypt", signed_text}), "gpg --decrypt (checks)",
         "pair<=1.5+0.015"},
        {"clear-sign 1 MB", pgp({"-sat", "+clearsig=on", text, "-u", owner, "-o", "clear.asc"}),
         gpg({"--yes", "-u", owner, "-o", "clear.asc", "--clearsign", text}), "gpg --clearsign",
         "pair<=1.5+0.015"},
        {"encrypt 1 MB to 1 recipient", pgp({"-e", text, to[0], "-o", "one.pgp"}),
         gpg({"--yes", "-r", to[0], "-o", "one.pgp", "--encrypt", text}), "gpg --encrypt", "-"},
        {"encrypt 1 MB to " + many, pgp(pgp_twenty), gpg(gpg_twenty), "gpg --encrypt",
         "ratio<=1.5"},
        {bench.options.smoke ? "encrypt 1 MB (for 100 MB) to 1 recipient"
                             : "encrypt 100 MB to 1 recipient",
         pgp({"-e", large, to[0], "-o", "large.pgp"}),
         gpg({"--yes", "-r", to[0], "-o", "large.pgp", "--encrypt", large}), "gpg --encrypt",
         "ratio<=1.1"},
    };
    for (const Operation& op : operations) {
        bench.progress(op.name + ", " + keys);
        const Pairs p =
            bench.pairs([&] { return measure(op.ours); }, [&] { return measure(op.anchor); });
        bench.figures.push_back(time_figure(op.name + ", " + keys, op.anchor_name, p, op.target));
    }
    // Only after the whole table: the decrypting and checking rows read their messages from `dir`,
    // and gpg works in `home` throughout.
    end_agent(bench, home);
    fs::remove_all(dir);
}

}  // namespace bench
