// What every group of `make bench` figures shares: the options, the work
// folder, the figures gathered so far, and the GnuPG homes the bench works
// on (bench rings made on first use, writable copies, a copy without gpg's
// signature cache, PGP 2.x rings) with the gpg and pgp calls on them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "driver/pairs.hpp"
#include "driver/processes.hpp"
#include "figure.hpp"

namespace bench {

struct Options {
    std::string source = VELKOR_SOURCE_DIR;
    std::string build = VELKOR_BUILD_DIR;
    std::vector<int> keys{1000, 10000};
    int runs = 5;
    double budget = 60;
    int files = 10000;
    bool smoke = false;
    bool full_check = false;  // gpg's full --check-sigs also at 10,000 keys (12 to 15 minutes)
    // The groups of figures to measure (empty: all): listings, uncached,
    // messages, startup, terminal, pgp2, parts (Velkor's own parts, on the
    // listings that the group "listings" writes).
    std::vector<std::string> only;
    bool wants(const std::string& group) const;
};

struct Bench {
    Options options;
    std::string work;
    std::vector<Figure> figures;

    void progress(const std::string& what) const;
    Pairs pairs(const std::function<Timing()>& ours, const std::function<Timing()>& anchor) const;
    // Unpaired samples: up to options.runs runs, fewer once they took the
    // budget; a negative sample ends the series.
    std::vector<double> sample(const std::function<double()>& once) const;
};

std::string thousands(int n);

// The bench ring of n keys, made on first use in the build folder.
std::string bench_ring(const Bench& bench, int n);
// A writable copy of a home in the work folder (gpg writes lock files and
// its trust database), brought up to date by one listing.
std::string copy_home(const Bench& bench, const std::string& from, const std::string& name);
// A copy of a home whose ring has no signature-cache packets: gpg checks
// every signature again, as on a ring it never wrote.
std::string copy_without_cache(const Bench& bench, const std::string& from,
                               const std::string& name);
// A home with a PGP 2.x ring of n keys (made from the ring genuine PGP
// 2.6.3i made) and its secret ring.
std::string pgp2_home(const Bench& bench, int n);

std::string pgp_program(const Bench& bench);
// pgp's fixed gpg prefix on the home's ring, --batch, then the words.
std::vector<std::string> gpg_call(const std::string& home, const std::vector<std::string>& words);
// gpg1 as a GnuPG 1.4 user calls it on a PGP 2.x home.
std::vector<std::string> gpg1_call(const std::string& home, const std::vector<std::string>& words);
std::vector<std::string> plain_environment(const Bench& bench, const std::string& home);
// Ends the gpg-agent of a home the bench made.
void end_agent(const Bench& bench, const std::string& home);

// Line n (from 1) of the home's fingerprints.txt.
std::string fingerprint_line(const std::string& home, int n);

}  // namespace bench
