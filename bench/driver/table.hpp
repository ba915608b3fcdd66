// The one table of `make bench`: each figure's value (min / median of its
// runs), its anchor, the ratio and whether the target is met.
#pragma once

#include <vector>

#include "figure.hpp"

namespace bench {

// Prints the table; returns the number of targets missed.
int print_table(const std::vector<Figure>& figures, const char* title);

}  // namespace bench
