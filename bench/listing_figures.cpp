// pgp's key listings against gpg's, in pairs.
#include <filesystem>

#include "figure_groups.hpp"

namespace bench {

namespace fs = std::filesystem;

namespace {

// One row of the comparison: pgp's option and the two gpg calls it is held against. Both calls are
// used twice over, by gpg_call to build the command and by words() to name the anchor, so a
// changed option shows up in the figure's name by itself.
struct Listing {
    const char* option;
    std::vector<std::string> user_call;   // what a gpg user types for the same listing
    std::vector<std::string> cheapest;    // the cheapest gpg call with the same data
};

// The anchor's name: its gpg words, "--with-colons --fixed-list-mode" as
// "(colons)".
std::string words(const std::vector<std::string>& w) {
    // Either of the two colon words sets the flag and is dropped; the rest keep their order.
    // {"--with-colons", "--fixed-list-mode", "--fast-list-mode", "--list-keys"} gives "gpg
    // --fast-list-mode --list-keys (colons)".
    std::string s = "gpg";
    bool colons = false;
    for (const std::string& x : w) {
        if (x == "--with-colons" || x == "--fixed-list-mode")
            colons = true;
        else
            s += " " + x;
    }
    return colons ? s + " (colons)" : s;
}

}  // namespace

// Each option is run once to leave its listing in `listings`, then timed in pairs against the
// cheapest gpg call and, unless skipped below, against the call a user types.
void listing_figures(Bench& bench, int n, const std::string& home, const std::string& listings) {
    const std::string keys = thousands(n) + " keys";
    const std::vector<std::string> env = plain_environment(bench, home);
    const std::string ring = home + "/pubring.pgp";
    const std::vector<std::string> colons = {"--with-colons", "--fixed-list-mode"};
    // Takes its words by value and puts the colon options in front of that copy, so `colons`
    // serves all rows unchanged.
    auto with_colons = [&](std::vector<std::string> w) {
        w.insert(w.begin(), colons.begin(), colons.end());
        return w;
    };
    // The order of the rows decides the file names: read_listings in key_screen_bench.hpp takes
    // OUTPUT.1 as the view, OUTPUT.2 as the check and OUTPUT.3 as the fingerprints. A row moved or
    // inserted here would hand the parser the wrong listing.
    const Listing listings_of[] = {
        {"-kv", {"--list-keys"}, with_colons({"--fast-list-mode", "--list-keys"})},
        {"-kc", {"--check-sigs"}, with_colons({"--fast-list-mode", "--check-sigs"})},
        {"-kvc", {"--fingerprint"}, with_colons({"--fast-list-mode", "--fingerprint"})},
    };
    fs::create_directories(listings);
    int number = 0;
    for (const Listing& l : listings_of) {
        ++number;
        Run pgp{{pgp_program(bench), l.option, "*", ring}, env, home};
        // The listing itself, for the parser's and the key browser's figures.
        pgp.stdout_path = listings + "/OUTPUT." + std::to_string(number);
        // Run for its output file alone; the measurement is dropped and does not enter the pairs.
        measure(pgp);
        // `ours` holds `pgp` by reference, so the timed runs below see this path and leave the
        // saved listing as it is.
        pgp.stdout_path = "/dev/null";
        const std::string name = std::string("pgp ") + l.option + ", " + keys;
        auto ours = [&] { return measure(pgp); };

        // Compared as std::string, because == on two char pointers would compare addresses and not
        // the text.
        const bool check = std::string(l.option) == "-kc";
        bench.progress(name + " against " + words(l.cheapest));
        // One set of pairs feeds both the time figure and, for -kc, the memory figure, so the slow
        // check is not run again for the second one.
        const Pairs cheap =
            bench.pairs(ours, [&] { return measure(Run{gpg_call(home, l.cheapest), env}); });
        bench.figures.push_back(time_figure(name, words(l.cheapest), cheap,
                                            check ? "cpu<=0.8" : "-"));
        // Pushed straight after its time figure: the indented "its" in the name refers to the
        // figure before it.
        if (check)
            bench.figures.push_back(memory_figure("  its peak resident set (largest process)",
                                                  words(l.cheapest), cheap, "ratio<=2"));
        // gpg's full check grows with the square of the ring: 12 to 15
        // minutes at 10,000 keys, so only when asked for there.
        if (check && n > 1000 && !bench.options.full_check) continue;
        bench.progress(name + " against " + words(l.user_call));
        const Pairs user =
            bench.pairs(ours, [&] { return measure(Run{gpg_call(home, l.user_call), env}); });
        // Same name as the figure against the cheapest call; only the anchor tells the two apart.
        bench.figures.push_back(time_figure(name, words(l.user_call), user, "-"));
    }
}

// Works on a copy of the ring's home, named by size (1,000 keys give "uncached1000"), so the ring
// in ring_home keeps its cache for other figures. Only the cheapest gpg call is compared here.
void uncached_check_figure(Bench& bench, int n, const std::string& ring_home) {
    const std::string keys = thousands(n) + " keys without signature cache";
    const std::string home = copy_without_cache(bench, ring_home, "uncached" + std::to_string(n));
    const std::vector<std::string> env = plain_environment(bench, home);
    const std::vector<std::string> check = {"--with-colons", "--fixed-list-mode",
                                            "--fast-list-mode", "--check-sigs"};
    bench.progress("pgp -kc, " + keys);
    const Pairs p = bench.pairs(
        [&] { return measure(Run{{pgp_program(bench), "-kc", "*", home + "/pubring.pgp"}, env, home}); },
        [&] { return measure(Run{gpg_call(home, check), env}); });
    bench.figures.push_back(time_figure("pgp -kc, " + keys, words(check), p, "-"));
    // Comes after the last pair, since both sides of the pairs use this home.
    end_agent(bench, home);
}

void pgp2_figures(Bench& bench, int n) {
    const std::string keys = thousands(n) + " keys, PGP 2.x ring (gpg1)";
    const std::string home = pgp2_home(bench, n);
    const std::vector<std::string> env = plain_environment(bench, home);
    const std::vector<std::string> colons = {"--with-colons", "--fixed-list-mode"};
    const std::pair<const char*, const char*> listings_of[] = {
        {"-kv", "--list-keys"}, {"-kc", "--check-sigs"}, {"-kvc", "--fingerprint"}};
    for (const auto& [option, gpg1_word] : listings_of) {
        const std::string name = std::string("pgp ") + option + ", " + keys;
        // A fresh copy for each option; appending to `colons` itself would carry the earlier
        // listing words into the next call.
        std::vector<std::string> call = colons;
        call.push_back(gpg1_word);
        bench.progress(name);
        const Pairs p = bench.pairs(
            [&] { return measure(Run{{pgp_program(bench), option, "*", home + "/pubring.pgp"}, env, home}); },
            [&] { return measure(Run{gpg1_call(home, call), env}); });
        // Spelled out here because words() starts with "gpg" and shortens the colon options; for
        // -kv this gives "gpg1 --with-colons --fixed-list-mode --list-keys".
        std::string anchor = "gpg1";
        for (const std::string& w : call)
            anchor += " " + w;
        bench.figures.push_back(time_figure(name, anchor, p, "-"));
    }
}

void pgp2_add_figure(Bench& bench, int user_ids) {
    // A key of PGP 2.x's with very many user IDs into a ring without it
    // (genuine's ring after -kr Piet), each run on a fresh copy of the ring;
    // against gpg1 reading every packet of the same file (--list-packets:
    // gpg1's --import refuses a key of more than about 250 user IDs).
    const std::string name = "pgp -ka, a PGP 2.x key with " + thousands(user_ids) + " user IDs";
    const std::string home = pgp2_home(bench, 4);
    const std::string genuine = bench.options.source + "/pgp/tests/pgp2-home/home/pubring.pgp";
    const std::string without = bench.options.source +
                                "/pgp/tests/pgp2-home-after/05b-kr-piet-after-03/pubring.pgp";
    const std::string file = bench.work + "/many-user-ids.pgp";
    // Makes the key file before any timing. The arguments follow make_pgp2_key_file's order: ring
    // to take the first key from, number of user IDs, output file.
    output_of(Run{{bench.options.build + "/bench/make_pgp2_key_file", genuine,
                   std::to_string(user_ids), file},
                  environment_with({})});
    const std::vector<std::string> env = plain_environment(bench, home);
    const std::string ring = home + "/pubring.pgp";
    bench.progress(name);
    const Pairs p = bench.pairs(
        [&] {
            // Adding the key changes the ring, so each run starts by putting back the one without
            // it; otherwise from the second run on pgp would find the key already there. The copy
            // is made before measure() is called and stays out of the figure. Without
            // overwrite_existing, copy_file would fail on the ring already in place.
            fs::copy_file(without, ring, fs::copy_options::overwrite_existing);
            return measure(Run{{pgp_program(bench), "-ka", file, ring, "+batchmode"}, env, home});
        },
        [&] {
            // This side only reads the key file and leaves the ring alone, so it needs no fresh
            // copy.
            return measure(
                Run{{"gpg1", "--homedir", home, "--no-options", "--list-packets", file}, env});
        });
    bench.figures.push_back(time_figure(name, "gpg1 --list-packets", p, "<5"));
}

}  // namespace bench
