// The machine-readable line of one benchmark figure, collected into one table
// by tools/run-benchmarks. Each benchmark prints its own human output as well.
//
//   RESULT <figure> <ours> <baseline> <ratio> <aim> [<spread>]
//
// figure:   a name without spaces (sort_2M_lines, velmora_100k_peak_rss, ...)
// ours:     the measured value with its unit glued on: 0.93s, 42.6MB, 0.12%
// baseline: the baseline measured in the same run, with its unit, or "-"
// ratio:    ours / baseline with two decimals (or the median of such
//           ratios of pairs), or "-"
// aim:      "ratio<=2" (the ratio must be at most 2), "<64" (ours must stay
//           below 64 in its unit) or "-" (printed for scale, no aim)
// spread:   optional: the lowest and the highest of the ratios of pairs
//           whose median is ratio, "0.91-1.07" (RatioSpread)
//
// A figure that could not be measured prints "n/a" as ours; the table shows
// it as not measured.
#pragma once

#include <cstdio>
#include <string>

namespace BenchResult {

// A time or size against a baseline with the ratio given: the median of
// the ratios of pairs measured together, which is not the ratio of the two
// medians.
inline void RatioGiven(const char* figure, double ours, double baseline, double ratio, const char* unit,
                       const char* aim) {
    std::printf("RESULT %s %.3f%s %.3f%s %.2f %s\n", figure, ours, unit, baseline, unit, ratio, aim);
    std::fflush(stdout);
}

// The same with the spread of the ratios of the pairs after the aim.
inline void RatioSpread(const char* figure, double ours, double baseline, double ratio, double lowest,
                        double highest, const char* unit, const char* aim) {
    std::printf("RESULT %s %.3f%s %.3f%s %.2f %s %.2f-%.2f\n", figure, ours, unit, baseline, unit, ratio, aim, lowest,
                highest);
    std::fflush(stdout);
}

// A time or size against a baseline; the aim applies to the ratio.
inline void Ratio(const char* figure, double ours, double baseline, const char* unit, const char* aim) {
    RatioGiven(figure, ours, baseline, baseline > 0 ? ours / baseline : 0.0, unit, aim);
}

// A value with no baseline (a peak size, a share of a core); the aim applies
// to the value itself.
inline void Value(const char* figure, double ours, const char* unit, const char* aim) {
    std::printf("RESULT %s %.2f%s - - %s\n", figure, ours, unit, aim);
    std::fflush(stdout);
}

// A figure that could not be measured in this build, and why (for the log).
inline void Missing(const char* figure, const char* aim, const std::string& why) {
    std::printf("RESULT %s n/a - - %s\n", figure, aim);
    std::printf("  %s not measured: %s\n", figure, why.c_str());
    std::fflush(stdout);
}

}  // namespace BenchResult
