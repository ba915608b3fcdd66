// Marking recipients and encrypting to them, on pgp's real listings of a
// bench ring: what 200 marked recipients cost Velkor over one. A run is
// recipient selection on the headless console with 200 keystrokes that
// mark (Space) and 200 moves (Down), then Enter; the message composition
// handed in builds the encryption's command line from the recipient string
// (as the options screen does, the ring setting included), and PGP is not
// run: its work is PGP's. The run with one recipient has the same number
// of keystrokes (a key that does nothing in place of each further Space),
// so that the difference is the marking, the checks that the marked key
// IDs name their keys alone, the recipient string and the command line.
// Velkor's own work only: the processor time of the run.
//
//   recipients_bench --figures [--runs N] DIR...   (DIR: OUTPUT.1 to OUTPUT.3)
//
// It prints "@figure" lines for the bench table, one pair of runs (one and
// 200 recipients, in turns) a sample.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../bench/figure.hpp"
#include "../bench/key_screen_bench.hpp"
#include "keyring/key_ring.hpp"
#include "keys/choose_recipients.hpp"
#include "keys/key_data.hpp"
#include "keys/recipient_string.hpp"
#include "keys/ring_setting.hpp"
#include "messages/message_arguments.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/headless_backend.hpp"
#include "screen/input_widgets.hpp"
#include "screen/keys.hpp"
#include "screen/prepare_display.hpp"
#include "screen/tag_list.hpp"

namespace {

constexpr int wanted = 200;

// The keys that can be marked (not revoked, not disabled, their ID naming
// them alone), from the first one on: a bench ring may hold a few others.
std::vector<bool> markable(int limit) {
    const keyring::KeyRing& ring = keys::key_data();
    std::vector<bool> ok;
    for (int i = 1; i <= keyring::key_count(ring) && static_cast<int>(ok.size()) < limit; ++i) {
        const keyring::KeyEntry& key = ring.key_list[static_cast<std::size_t>(i - 1)];
        ok.push_back(!key.revoked && !key.disabled && keyring::others_with_key_id(ring, i).empty());
    }
    return ok;
}

std::size_t command_line_length = 0;
std::size_t recipients_composed = 0;  // in the last run

// Recipient selection with `marks` of the markable keys marked; its time in
// ms.
double choose(const std::vector<bool>& can_mark, int marks) {
    platform::HeadlessBackend& term = bench::headless_console();
    const codec::PcKey down = screen::pc_key_for_extended(screen::key::down);
    const codec::PcKey idle = screen::pc_key_for_extended(screen::key::f9);
    int marked = 0;
    for (const bool ok : can_mark) {
        const bool mark = ok && marked < marks;
        if (ok) {
            if (mark) {
                term.push_char(' ');
                ++marked;
            } else {
                term.push(codec::InputEvent::from_key(idle));
            }
        }
        term.push(codec::InputEvent::from_key(down));
    }
    term.push_char(screen::key::enter);
    const keys::ComposeMessage compose = [] {
        pgp_runner::ArgumentString arguments = messages::encryption_arguments(
            {false, false, false, false}, "/home/user/letter.txt", keys::recipient_string());
        keys::add_the_ring(arguments);
        command_line_length += arguments.text().size();
        const std::string_view words = keys::recipient_string().view();
        recipients_composed = static_cast<std::size_t>(std::count(words.begin(), words.end(), ' '));
    };
    const double start = bench::cpu_ms();
    keys::choose_recipients(compose);
    return bench::cpu_ms() - start;
}

struct Result {
    int keys = 0;
    int recipients = 0;
    std::vector<double> one_ms, many_ms, extra_ms;  // extra: many minus one, per pair
};

Result measure(const keyring::Listings& listings, int runs) {
    Result r;
    keys::parse_key_listings(listings);
    r.keys = static_cast<int>(keys::key_data().key_list.size());
    // As many keys as it takes to find 200 that can be marked (all of a
    // small ring but its last).
    const std::vector<bool> all = markable(r.keys);
    std::vector<bool> used;
    for (const bool ok : all) {
        if (r.recipients == wanted || static_cast<int>(used.size()) + 1 >= r.keys) break;
        used.push_back(ok);
        r.recipients += ok;
    }
    choose(used, r.recipients);  // warms the caches and the heap
    for (int i = 0; i < runs; ++i) {
        const double one = choose(used, 1);
        const double many = choose(used, r.recipients);
        // A run that did not compose to all of them measured something else.
        if (recipients_composed != static_cast<std::size_t>(r.recipients)) std::exit(1);
        r.one_ms.push_back(one);
        r.many_ms.push_back(many);
        r.extra_ms.push_back(many - one);
    }
    keys::free_key_lists();
    return r;
}

void prepare() {
    bench::headless_console();
    screen::prepare_display();
    screen::reset_input_settings();
    screen::reset_tag_list_settings();
    pgp_runner::settings().pgp_dir = "/home/user/.pgp";
    pgp_runner::settings().key_ring = "/home/user/.pgp/pubring.pgp";
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::vector<std::string> dirs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--figures") continue;
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            dirs.push_back(a);
    }
    if (dirs.empty()) {
        std::fprintf(stderr, "usage: recipients_bench --figures [--runs N] DIR...\n");
        return 2;
    }
    prepare();
    for (const std::string& dir : dirs) {
        const Result r = measure(bench::read_listings(dir), runs);
        const std::string keys = std::to_string(r.keys) + " keys";
        bench::Figure f{"recipients: " + std::to_string(r.recipients) +
                            " marked and encrypted to, over 1, " + keys,
                        "ms",
                        r.extra_ms,
                        "1 recipient",
                        r.one_ms,
                        "<10"};
        bench::print_figure(f);
    }
    return command_line_length > 0 ? 0 : 1;
}
