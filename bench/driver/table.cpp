/*
 * Formats measured figures as a fixed-width table and judges each against its target. For each
 * row, verdict works on medians and also hands back the ratio to the anchor, which is printed even
 * when the figure has no target. The minimum is shown but never judged. The number of missed
 * targets becomes the return value.
 */
#include "driver/table.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {
namespace {

// Whole numbers are printed in full, others with fewer decimals as they grow: 1536 stays "1536",
// 123.4 gives "123", 12.34 "12.3", 1.234 "1.23" and 0.1234 "0.123".
std::string number(double v) {
    char text[32];
    const double a = v < 0 ? -v : v;
    if (a == 0 || (a >= 1 && v == static_cast<double>(static_cast<long>(v))))
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(v));
    else if (a >= 100)
        std::snprintf(text, sizeof text, "%.0f", v);
    else if (a >= 10)
        std::snprintf(text, sizeof text, "%.1f", v);
    else if (a >= 1)
        std::snprintf(text, sizeof text, "%.2f", v);
    else
        std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// The samples 3, 1 and 2 in ms give "1 / 2 ms (n=3)"; a single sample is printed once, without a
// median.
std::string min_median(const std::vector<double>& samples, const std::string& unit) {
    if (samples.empty()) return "(not measured)";
    std::string s = number(minimum(samples));
    if (samples.size() > 1) s += " / " + number(median(samples));
    return s + " " + unit + " (n=" + std::to_string(samples.size()) + ")";
}

// "met", "MISSED", or "" for a figure without a target.
std::string verdict(const Figure& f, double& ratio, bool& has_ratio) {
    // An anchor median of zero counts as no ratio, which avoids dividing by it. Both
    // out-parameters are set before the first return, because the caller prints them whatever the
    // verdict.
    has_ratio = !f.anchor_samples.empty() && median(f.anchor_samples) != 0;
    ratio = has_ratio ? median(f.samples) / median(f.anchor_samples) : 0;
    if (f.target == "-" || f.samples.empty()) return "";
    std::string t = f.target;
    double value = median(f.samples);
    // For "ratio<=1.5" with medians 3 and 2.5, value becomes 1.2 and t becomes "<=1.5", so the
    // target is met.
    if (t.rfind("ratio", 0) == 0) {
        if (!has_ratio) return "";
        value = ratio;
        t = t.substr(5);
    }
    bool met = false;
    // "<=" must be tested before "<", which would match it too and leave strtod at the "=",
    // reading a limit of 0.
    if (t.rfind("<=", 0) == 0)
        met = value <= std::strtod(t.c_str() + 2, nullptr);
    else if (t.rfind("<", 0) == 0)
        met = value < std::strtod(t.c_str() + 1, nullptr);
    else if (t.rfind("=", 0) == 0)
        met = value == std::strtod(t.c_str() + 1, nullptr);
    return met ? "met" : "MISSED";
}

std::string target_text(const Figure& f) {
    if (f.target == "-") return "-";
    // A ratio has no unit, so "ratio<=1.5" is shown as "ratio <=1.5", while "<5" in ms becomes "<5
    // ms".
    if (f.target.rfind("ratio", 0) == 0) return "ratio " + f.target.substr(5);
    return f.target + " " + f.unit;
}

}  // namespace

int print_table(const std::vector<Figure>& figures, const char* title) {
    std::printf("\n%s\n", title);
    std::printf("%-58s %-30s %-52s %7s  %-14s %s\n", "figure", "value: min / median",
                "anchor (same run): min / median", "ratio", "target", "");
    std::printf("%s\n", std::string(172, '-').c_str());
    int missed = 0, targets = 0;
    for (const Figure& f : figures) {
        double ratio = 0;
        bool has_ratio = false;
        const std::string v = verdict(f, ratio, has_ratio);
        // An empty verdict counts neither as met nor as missed, so unmeasured figures stay out of
        // the totals.
        if (!v.empty()) ++targets;
        if (v == "MISSED") ++missed;
        const std::string anchor =
            f.anchor.empty() ? "-" : f.anchor + ": " + min_median(f.anchor_samples, f.unit);
        std::printf("%-58s %-30s %-52s %7s  %-14s %s\n", f.name.c_str(),
                    min_median(f.samples, f.unit).c_str(), anchor.c_str(),
                    has_ratio ? number(ratio).c_str() : "-", target_text(f).c_str(), v.c_str());
    }
    std::printf("%s\ntargets met: %d of %d\n", std::string(172, '-').c_str(), targets - missed,
                targets);
    return missed;
}

}  // namespace bench
