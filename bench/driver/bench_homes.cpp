/*
 * Prepares the key-ring homes the bench measures on, and builds the command lines and environments
 * for running gpg, gpg1 and pgp on them. Helper programs make the rings, while copies go below
 * bench.work, so that what gpg writes there stays out of the source home. copy_without_cache
 * builds on copy_home and then rewrites the ring, finding the packet borders with packet_length.
 * Child programs run through output_of and timed_run, which wait for them, so a home is ready for
 * use when its function returns.
 */
#include "driver/bench_homes.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bench {

namespace fs = std::filesystem;

// Names are compared whole, so "pgp" does not select the group "pgp2".
bool Options::wants(const std::string& group) const {
    if (only.empty()) return true;
    for (const std::string& g : only)
        if (g == group) return true;
    return false;
}

void Bench::progress(const std::string& what) const {
    std::fprintf(stderr, "velkor_bench: %s\n", what.c_str());
}

Pairs Bench::pairs(const std::function<Timing()>& ours,
                   const std::function<Timing()>& anchor) const {
    return run_pairs(ours, anchor, options.runs, options.budget);
}

std::vector<double> Bench::sample(const std::function<double()>& once) const {
    std::vector<double> samples;
    double spent = 0;
    // The budget is checked before a run, not during it: with a budget of 60 and runs of 25
    // seconds, the third still starts at 50 and the series ends at 75. The first run takes place
    // even with a budget of 0.
    for (int i = 0; i < options.runs && (i == 0 || spent < options.budget); ++i) {
        const double s = once();
        // timed_run gives -1 for a program that did not start; that value is not kept, so the
        // result can be empty.
        if (s < 0) break;
        samples.push_back(s);
        spent += s;
    }
    return samples;
}

std::string thousands(int n) {
    const std::string digits = std::to_string(n);
    std::string s;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: for 10000 that
        // is at i = 2, with three left, giving "10,000".
        if (i > 0 && (digits.size() - i) % 3 == 0) s += ',';
        s += digits[i];
    }
    return s;
}

std::string bench_ring(const Bench& bench, int n) {
    const std::string dir = bench.options.build + "/bench-rings/ring" + std::to_string(n);
    Run make{{bench.options.source + "/bench/make-ring.sh", std::to_string(n), dir},
             environment_with({"MAKE_RING_KEYS=" + bench.options.build + "/bench/make_ring_keys"})};
    int status = 0;
    output_of(make, &status);
    // output_of reports 127 when the script cannot be started, so that case ends the whole bench
    // here too, like a failure of the script itself.
    if (status != 0) {
        std::fprintf(stderr, "velkor_bench: could not make the ring of %d keys\n", n);
        std::exit(1);
    }
    return dir;
}

std::string pgp_program(const Bench& bench) {
    return bench.options.build + "/pgp/pgp";
}

std::vector<std::string> gpg_call(const std::string& home, const std::vector<std::string>& words) {
    // The "gnupg-ring:" prefix makes gpg read the file as a plain packet ring, not a keybox. The
    // options stand before the caller's words because gpg expects them ahead of the command's
    // arguments.
    std::vector<std::string> argv{"gpg",
                                  "--homedir",
                                  home,
                                  "--no-default-keyring",
                                  "--keyring",
                                  "gnupg-ring:" + home + "/pubring.pgp",
                                  "--trust-model",
                                  "pgp",
                                  "--marginals-needed",
                                  "2",
                                  "--completes-needed",
                                  "1",
                                  "--max-cert-depth",
                                  "4",
                                  "--no-permission-warning",
                                  "--batch"};
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}

std::vector<std::string> gpg1_call(const std::string& home,
                                   const std::vector<std::string>& words) {
    // PGP 2.x signatures use MD5, which gpg1 rejects without --allow-weak-digest-algos. Trust
    // model "always" spares the home a trust database with settled owner trust.
    std::vector<std::string> argv{"gpg1",
                                  "--homedir",
                                  home,
                                  "--no-options",
                                  "--no-default-keyring",
                                  "--keyring",
                                  home + "/pubring.pgp",
                                  "--secret-keyring",
                                  home + "/secring.pgp",
                                  "--allow-weak-digest-algos",
                                  "--trust-model",
                                  "always",
                                  "--batch",
                                  "--no-permission-warning"};
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}

std::vector<std::string> plain_environment(const Bench& bench, const std::string& home) {
    // The build's pgp folder comes first on PATH, so a child that looks for pgp finds the one just
    // built. The fixed UTF-8 locale keeps the output independent of the caller's settings.
    return environment_with({"PGPPATH=" + home, "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                             "PATH=" + bench.options.build + "/pgp:/usr/local/bin:/usr/bin:/bin",
                             "HOME=" + bench.work, "NO_COLOR="});
}

void end_agent(const Bench& bench, const std::string& home) {
    output_of(Run{{"gpgconf", "--homedir", home, "--kill", "gpg-agent"},
                  plain_environment(bench, home)});
}

std::string copy_home(const Bench& bench, const std::string& from, const std::string& name) {
    // The name must be new in the work folder: fs::copy throws when a file it would write already
    // exists.
    const std::string home = bench.work + "/" + name;
    fs::copy(from, home, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(home))
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    ::chmod(home.c_str(), 0700);
    // The first listing after a copy may bring the trust database up to date.
    timed_run(Run{gpg_call(home, {"--with-colons", "--list-keys"}), plain_environment(bench, home)});
    return home;
}

namespace {

// The length of the packet at data[at] (header included), 0 when the
// stream is malformed there.
std::size_t packet_length(const std::string& data, std::size_t at, int& tag) {
    // The cast keeps bytes in the range 0 to 255; a signed char would turn those from 0x80 up into
    // huge lengths.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    if (at >= data.size() || (byte(at) & 0x80) == 0) return 0;
    std::size_t header = 1, body = 0;
    // This bit selects the newer header format, with the tag in six bits and the length in one,
    // two or five bytes after it.
    if (byte(at) & 0x40) {
        tag = byte(at) & 0x3f;
        if (at + 1 >= data.size()) return 0;
        const unsigned first = byte(at + 1);
        if (first < 192) {
            header = 2;
            body = first;
        } else if (first < 224 && at + 2 < data.size()) {
            header = 3;
            // Length bytes 193 and 10 give (1 << 8) + 10 + 192 = 458, so the whole packet takes
            // 461 bytes.
            body = ((first - 192) << 8) + byte(at + 2) + 192;
        } else if (first == 255 && at + 5 < data.size()) {
            header = 6;
            // The first byte is widened before its shift, since shifting it by 24 as an int could
            // overflow.
            body = (std::size_t{byte(at + 2)} << 24) | (byte(at + 3) << 16) |
                   (byte(at + 4) << 8) | byte(at + 5);
        } else {
            return 0;  // partial lengths have no place in a key ring
        }
    } else {
        tag = (byte(at) >> 2) & 0x0f;
        const int kind = byte(at) & 3;
        // Kinds 0, 1 and 2 mean 1, 2 and 4 length bytes. Kind 3 gives no length, so the end of
        // such a packet cannot be found and it is refused.
        const std::size_t bytes = kind == 3 ? 0 : std::size_t{1} << kind;
        if (kind == 3 || at + bytes >= data.size()) return 0;
        header = 1 + bytes;
        for (std::size_t i = 0; i < bytes; ++i)
            body = (body << 8) | byte(at + 1 + i);
    }
    // A body that runs past the end of the data also gives 0. The tag may be set by then, so
    // callers must look at the length first.
    return at + header + body <= data.size() ? header + body : 0;
}

}  // namespace

std::string copy_without_cache(const Bench& bench, const std::string& from,
                               const std::string& name) {
    // The copy comes first because it runs gpg on the ring; the packets are taken out afterwards,
    // and gpg is not run again here.
    const std::string home = copy_home(bench, from, name);
    std::ifstream in(home + "/pubring.pgp", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string ring = all.str();
    std::string out;
    out.reserve(ring.size());
    int previous = 0;
    for (std::size_t at = 0; at < ring.size();) {
        int tag = 0;
        const std::size_t length = packet_length(ring, at, tag);
        // The unreadable rest is kept as it stands. Leaving the loop is needed too, since a length
        // of 0 would never move it on.
        if (length == 0) {
            out.append(ring, at, std::string::npos);
            break;
        }
        // A trust packet right after a signature is gpg's note of its check.
        if (!(tag == 12 && previous == 2)) out.append(ring, at, length);
        // The tag of a dropped packet counts as well: after tags 2, 12, 12 only the first 12 goes.
        // Trust packets that follow a key or user ID stay.
        previous = tag;
        at += length;
    }
    // The temporary stream is closed at the end of this statement, so the ring is fully written
    // before the home is returned.
    std::ofstream(home + "/pubring.pgp", std::ios::binary | std::ios::trunc) << out;
    return home;
}

std::string pgp2_home(const Bench& bench, int n) {
    const std::string home = bench.work + "/pgp2-" + std::to_string(n);
    fs::create_directories(home);
    ::chmod(home.c_str(), 0700);
    const std::string genuine = bench.options.source + "/pgp/tests/pgp2-home/home/";
    output_of(Run{{bench.options.build + "/bench/make_pgp2_ring", genuine + "pubring.pgp",
                   std::to_string(n), home + "/pubring.pgp"},
                  environment_with({})});
    // copy_file throws if the target exists, so each n can be prepared only once per work folder.
    fs::copy_file(genuine + "secring.pgp", home + "/secring.pgp");
    return home;
}

std::string fingerprint_line(const std::string& home, int n) {
    std::ifstream in(home + "/fingerprints.txt");
    std::string line;
    // Each read overwrites the line before it, so the n-th remains when the count is reached. An n
    // of 0 or a file that cannot be opened gives an empty string.
    for (int i = 0; i < n && std::getline(in, line); ++i) {
    }
    return line;
}

}  // namespace bench
