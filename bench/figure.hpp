// One measured figure of `make bench`: its samples, the anchor measured in
// the same run (gpg's own listing, a bare ncurses program, ...), and the
// target. Bench programs print their figures as "@figure" lines; the bench
// driver collects them and prints the one table.
//
// A line: @figure <TAB> name <TAB> unit <TAB> samples <TAB> anchor name
//         <TAB> anchor samples <TAB> target
//         [<TAB> processor seconds <TAB> anchor's processor seconds <TAB> paired]
// Samples are comma-separated numbers ("-" for none). A paired figure's
// sample i and anchor sample i ran one right after the other (in turns),
// and its ratios are the median of the per-pair ratios; otherwise a ratio
// is median over median. The target reads "<50", "<=1536", "=0" (on the
// median), "ratio<=1.2" (the ratio of the values), "cpu<=0.8" (the ratio
// of the processor times), "pair<=1.5+0.015" (per pair: value <= 1.5 x
// anchor + 0.015, on the median of the pairs), or "-" (for information).

#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Figure {
    Figure() = default;
    Figure(std::string name_, std::string unit_, std::vector<double> samples_,
           std::string anchor_ = "", std::vector<double> anchor_samples_ = {},
           std::string target_ = "-")
        : name(std::move(name_)),
          unit(std::move(unit_)),
          samples(std::move(samples_)),
          anchor(std::move(anchor_)),
          anchor_samples(std::move(anchor_samples_)),
          target(std::move(target_)) {}

    std::string name;
    std::string unit;
    std::vector<double> samples;
    std::string anchor;  // what the anchor is; empty: none
    std::vector<double> anchor_samples;
    std::string target = "-";
    std::vector<double> cpu;  // processor time (user + system) of the same runs, seconds
    std::vector<double> anchor_cpu;
    bool paired = false;
};

inline double minimum(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline std::string join_samples(const std::vector<double>& v) {
    if (v.empty()) return "-";
    std::string out;
    char text[32];
    for (double x : v) {
        std::snprintf(text, sizeof text, "%.6g", x);
        if (!out.empty()) out += ',';
        out += text;
    }
    return out;
}

inline std::vector<double> split_samples(const std::string& text) {
    std::vector<double> v;
    if (text == "-") return v;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        v.push_back(std::strtod(item.c_str(), nullptr));
    return v;
}

inline void print_figure(const Figure& f) {
    std::printf("@figure\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%d\n", f.name.c_str(),
                f.unit.c_str(), join_samples(f.samples).c_str(),
                f.anchor.empty() ? "-" : f.anchor.c_str(), join_samples(f.anchor_samples).c_str(),
                f.target.c_str(), join_samples(f.cpu).c_str(), join_samples(f.anchor_cpu).c_str(),
                f.paired ? 1 : 0);
    std::fflush(stdout);
}

// Reads an "@figure" line; false for any other line.
inline bool parse_figure(const std::string& line, Figure& f) {
    if (line.rfind("@figure\t", 0) != 0) return false;
    std::vector<std::string> fields;
    std::stringstream in(line.substr(8));
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    if (fields.size() != 6 && fields.size() != 9) return false;
    f.name = fields[0];
    f.unit = fields[1];
    f.samples = split_samples(fields[2]);
    f.anchor = fields[3] == "-" ? "" : fields[3];
    f.anchor_samples = split_samples(fields[4]);
    f.target = fields[5];
    if (fields.size() == 9) {
        f.cpu = split_samples(fields[6]);
        f.anchor_cpu = split_samples(fields[7]);
        f.paired = fields[8] == "1";
    }
    return true;
}

}  // namespace bench
