// Runs measured in pairs: ours and its anchor one right after the other,
// in turns, so that a change of load on the machine falls on both alike.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "driver/processes.hpp"
#include "figure.hpp"

namespace bench {

struct Series {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> peak_kb;
};

struct Pairs {
    Series ours;
    Series anchor;
};

// One unmeasured run of each (warming the caches, starting gpg-agent), then
// pairs until `runs` pairs or `budget` seconds: ours first in even pairs,
// the anchor first in odd ones. A run that cannot be started ends it.
Pairs run_pairs(const std::function<Timing()>& ours, const std::function<Timing()>& anchor,
                int runs, double budget);

// The pairs' wall and processor times as one figure.
Figure time_figure(const std::string& name, const std::string& anchor, const Pairs& pairs,
                   const std::string& target);
// The pairs' peak resident sets (KB) as one figure.
Figure memory_figure(const std::string& name, const std::string& anchor, const Pairs& pairs,
                     const std::string& target);

}  // namespace bench
