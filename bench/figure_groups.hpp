// The groups of figures that velkor_bench measures itself; each adds its
// figures to bench.figures.
#pragma once

#include <string>

#include "driver/bench_homes.hpp"

namespace bench {

// pgp -kv, -kc and -kvc on the ring of n keys in `home`, each in pairs with
// the gpg call a user would type and with the cheapest gpg call that gives
// the same data; pgp's three listings are kept in `listings` (OUTPUT.1..3)
// for the parser's and the key browser's figures.
void listing_figures(Bench& bench, int n, const std::string& home, const std::string& listings);

// pgp -kc against gpg's fast check on a copy of the ring without gpg's
// signature cache: every signature really checked.
void uncached_check_figure(Bench& bench, int n, const std::string& home);

// pgp's listings of a PGP 2.x ring of n keys against the gpg1 calls.
void pgp2_figures(Bench& bench, int n);

// -ka of a PGP 2.x key with very many user IDs (target: under 5 s).
void pgp2_add_figure(Bench& bench, int user_ids);

// Decrypt, verify, clear-sign and encrypt (1 MB to 1 and to 20 recipients,
// 100 MB to one) against gpg's own operation on the same home.
void message_figures(Bench& bench, int n, const std::string& home);

// Velkor's start-up to the drawn main menu, its own share, its memory, and
// (with `chooser`) F2 to the drawn file chooser on `folder`.
void startup_figures(Bench& bench, int n, const std::string& home, const std::string& folder,
                     double bare_rss, bool chooser);

// The key browser and the main menu drawn on a pseudo-terminal as
// xterm-256color, and through tmux (a real terminal emulator) as
// tmux-256color.
void terminal_figures(Bench& bench, int n, const std::string& home);

}  // namespace bench
