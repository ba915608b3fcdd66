/*
 * Prints the figures as one table and judges each against its target. The target is a small text
 * such as "<100", "ratio<=1.5", "cpu<=1.5" or "pair<=1.1+0.05"; verdict reads its prefix to choose
 * what is compared, and target_text turns the same text into words for the reader. A figure whose
 * comparison has no data gets an empty verdict and counts neither as met nor as missed.
 */
#include "driver/table.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {
namespace {

// Keeps about three significant digits, and whole numbers without decimals: 1234.5 loses its
// fraction, 12.34 becomes "12.3", 1.5 becomes "1.50" and 0.0123 becomes "0.012".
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

std::string min_median(const std::vector<double>& samples) {
    if (samples.empty()) return "-";
    std::string s = number(minimum(samples));
    // A single sample is its own median, so it is shown once.
    if (samples.size() > 1) s += " / " + number(median(samples));
    return s;
}

std::string with_unit(const std::vector<double>& samples, const std::string& unit) {
    if (samples.empty()) return "(not measured)";
    return min_median(samples) + " " + unit + " (n=" + std::to_string(samples.size()) + ")";
}

// The ratio of two series: the median of the ratios of their pairs when
// they ran in pairs, else median over median; false when there is none.
bool ratio_of(const std::vector<double>& ours, const std::vector<double>& anchor, bool paired,
              double& ratio) {
    if (ours.empty() || anchor.empty()) return false;
    if (paired && ours.size() == anchor.size()) {
        // With ours 2, 3, 10 and anchors 1, 2, 4 the ratios are 2, 1.5 and 2.5, so the result is
        // 2, where median over median would give 1.5. Pairs with an anchor of 0 are left out to
        // avoid dividing by it.
        std::vector<double> each;
        for (std::size_t i = 0; i < ours.size(); ++i)
            if (anchor[i] != 0) each.push_back(ours[i] / anchor[i]);
        if (each.empty()) return false;
        ratio = median(each);
        return true;
    }
    if (median(anchor) == 0) return false;
    ratio = median(ours) / median(anchor);
    return true;
}

// "pair<=A+B": per pair value - (A x anchor + B), on the median of the pairs.
bool pair_margin(const Figure& f, const std::string& bound, double& margin) {
    if (!f.paired || f.samples.size() != f.anchor_samples.size() || f.samples.empty())
        return false;
    char* end = nullptr;
    // strtod stops at the "+", where the offset begins; without one the offset is 0. For
    // "1.1+0.05", a sample of 2.2 against an anchor of 2 gives 2.2 - 2.25 = -0.05, which is within
    // the bound.
    const double factor = std::strtod(bound.c_str(), &end);
    const double offset = *end == '+' ? std::strtod(end + 1, nullptr) : 0;
    std::vector<double> each;
    for (std::size_t i = 0; i < f.samples.size(); ++i)
        each.push_back(f.samples[i] - (factor * f.anchor_samples[i] + offset));
    margin = median(each);
    return true;
}

bool compare(double value, const std::string& t) {
    // "<=" has to be tried before "<": otherwise "<=1.5" would match the shorter sign, and strtod
    // would read "=1.5" as 0.
    if (t.rfind("<=", 0) == 0) return value <= std::strtod(t.c_str() + 2, nullptr);
    if (t.rfind("<", 0) == 0) return value < std::strtod(t.c_str() + 1, nullptr);
    if (t.rfind("=", 0) == 0) return value == std::strtod(t.c_str() + 1, nullptr);
    // A target with no known sign compares as false, which verdict reports as missed.
    return false;
}

// "met", "MISSED", or "" for a figure without a target.
std::string verdict(const Figure& f) {
    if (f.target == "-" || f.samples.empty()) return "";
    const std::string& t = f.target;
    double value = 0;
    // The prefix is cut off, so compare sees only the sign and the number: "ratio<=1.5" becomes
    // "<=1.5".
    if (t.rfind("ratio", 0) == 0) {
        if (!ratio_of(f.samples, f.anchor_samples, f.paired, value)) return "";
        return compare(value, t.substr(5)) ? "met" : "MISSED";
    }
    if (t.rfind("cpu", 0) == 0) {
        if (!ratio_of(f.cpu, f.anchor_cpu, f.paired, value)) return "";
        return compare(value, t.substr(3)) ? "met" : "MISSED";
    }
    // The margin already has the bound subtracted, so it is held against 0 and not passed to
    // compare.
    if (t.rfind("pair<=", 0) == 0) {
        if (!pair_margin(f, t.substr(6), value)) return "";
        return value <= 0 ? "met" : "MISSED";
    }
    // A target without a prefix applies to the median of the samples, in the figure's own unit.
    return compare(median(f.samples), t) ? "met" : "MISSED";
}

std::string target_text(const Figure& f) {
    const std::string& t = f.target;
    if (t == "-") return "-";
    if (t.rfind("ratio", 0) == 0) return "ratio " + t.substr(5);
    if (t.rfind("cpu", 0) == 0) return "cpu ratio " + t.substr(3);
    if (t.rfind("pair<=", 0) == 0) {
        const std::string bound = t.substr(6);
        const std::size_t plus = bound.find('+');
        if (plus == std::string::npos) return "<=" + bound + "x";
        // The offset is held in seconds and shown in milliseconds: "pair<=1.1+0.05" is printed as
        // "<=1.1x+50ms".
        return "<=" + bound.substr(0, plus) + "x+" +
               number(std::strtod(bound.c_str() + plus + 1, nullptr) * 1000) + "ms";
    }
    return t + " " + f.unit;
}

}  // namespace

int print_table(const std::vector<Figure>& figures, const char* title) {
    std::printf("\n%s\n", title);
    std::printf("%-58s %-26s %-18s %-56s %-17s %6s %6s  %-14s %s\n", "figure",
                "value: min / median", "cpu: min / median", "anchor (same run): min / median",
                "anchor cpu", "ratio", "cpu", "target", "");
    const std::string rule(214, '-');
    std::printf("%s\n", rule.c_str());
    int missed = 0, targets = 0;
    for (const Figure& f : figures) {
        const std::string v = verdict(f);
        // Only figures with a verdict count as targets, so the closing "met" total is those less
        // the missed ones.
        if (!v.empty()) ++targets;
        if (v == "MISSED") ++missed;
        const std::string anchor =
            f.anchor.empty() ? "-" : f.anchor + ": " + with_unit(f.anchor_samples, f.unit);
        double ratio = 0, cpu_ratio = 0;
        const bool has_ratio = ratio_of(f.samples, f.anchor_samples, f.paired, ratio);
        const bool has_cpu = ratio_of(f.cpu, f.anchor_cpu, f.paired, cpu_ratio);
        // The strings behind these c_str() calls are temporaries that live until printf returns,
        // so they must stay inside this one statement. The widths are minimums: a longer text
        // shifts its row but is not cut.
        std::printf("%-58s %-26s %-18s %-56s %-17s %6s %6s  %-14s %s\n", f.name.c_str(),
                    with_unit(f.samples, f.unit).c_str(),
                    f.cpu.empty() ? "-" : (min_median(f.cpu) + " s").c_str(), anchor.c_str(),
                    f.anchor_cpu.empty() ? "-" : (min_median(f.anchor_cpu) + " s").c_str(),
                    has_ratio ? number(ratio).c_str() : "-",
                    has_cpu ? number(cpu_ratio).c_str() : "-", target_text(f).c_str(), v.c_str());
    }
    std::printf("%s\nratio: the value's, cpu: the processor time's (median of the per-pair "
                "ratios for figures measured in pairs)\ntargets met: %d of %d\n",
                rule.c_str(), targets - missed, targets);
    return missed;
}

}  // namespace bench
