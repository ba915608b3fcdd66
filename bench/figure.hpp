// One measured figure of `make bench`: its samples, the anchor measured in
// the same run (gpg's own listing, a bare ncurses program, ...), and the
// target. Bench programs print their figures as "@figure" lines; the bench
// driver collects them and prints the one table.
//
// A line: @figure <TAB> name <TAB> unit <TAB> samples <TAB> anchor name
//         <TAB> anchor samples <TAB> target
// Samples are comma-separated numbers ("-" for none). The target reads
// "<50", "<=1536", "=0" (on the median), "ratio<=1.2" (median over the
// anchor's median), or "-" (shown for information).

#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

struct Figure {
    std::string name;
    std::string unit;
    std::vector<double> samples;
    std::string anchor;  // what the anchor is; empty: none
    std::vector<double> anchor_samples;
    std::string target = "-";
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
    std::printf("@figure\t%s\t%s\t%s\t%s\t%s\t%s\n", f.name.c_str(), f.unit.c_str(),
                join_samples(f.samples).c_str(), f.anchor.empty() ? "-" : f.anchor.c_str(),
                join_samples(f.anchor_samples).c_str(), f.target.c_str());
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
    if (fields.size() != 6) return false;
    f.name = fields[0];
    f.unit = fields[1];
    f.samples = split_samples(fields[2]);
    f.anchor = fields[3] == "-" ? "" : fields[3];
    f.anchor_samples = split_samples(fields[4]);
    f.target = fields[5];
    return true;
}

}  // namespace bench
