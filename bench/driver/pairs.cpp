/*
 * Runs two measurements in turns and turns their timings into figures. Both sides of a pair are
 * stored together, so equal indexes in the two series belong to the same pair; the figures are
 * marked as paired on the strength of that.
 */
#include "driver/pairs.hpp"

namespace bench {
namespace {

void add(Series& s, const Timing& t) {
    s.wall.push_back(t.wall);
    s.cpu.push_back(t.cpu);
    s.peak_kb.push_back(static_cast<double>(t.peak_kb));
}

}  // namespace

Pairs run_pairs(const std::function<Timing()>& ours, const std::function<Timing()>& anchor,
                int runs, double budget) {
    Pairs p;
    if (ours().wall < 0 || anchor().wall < 0) return p;
    double spent = 0;
    // The budget counts both runs of a pair, but not the warm-up above.
    for (int i = 0; i < runs && (i == 0 || spent < budget); ++i) {
        Timing a, b;
        if (i % 2 == 0) {
            a = ours();
            b = anchor();
        } else {
            b = anchor();
            a = ours();
        }
        // Checked before anything is stored, so half a pair never enters and both series keep the
        // same length.
        if (a.wall < 0 || b.wall < 0) break;
        add(p.ours, a);
        add(p.anchor, b);
        spent += a.wall + b.wall;
    }
    return p;
}

Figure time_figure(const std::string& name, const std::string& anchor, const Pairs& pairs,
                   const std::string& target) {
    Figure f{name, "s", pairs.ours.wall, anchor, pairs.anchor.wall, target};
    f.cpu = pairs.ours.cpu;
    f.anchor_cpu = pairs.anchor.cpu;
    f.paired = true;
    return f;
}

Figure memory_figure(const std::string& name, const std::string& anchor, const Pairs& pairs,
                     const std::string& target) {
    Figure f{name, "KB", pairs.ours.peak_kb, anchor, pairs.anchor.peak_kb, target};
    f.paired = true;
    return f;
}

}  // namespace bench
