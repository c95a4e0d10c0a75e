/*
 * Runs the benchmarks through a console reporter that also keeps their runs, then passes these to
 * the caller's summary function and prints its text last. Summary functions can pick figures with
 * counterOf() and millisOf() and format them with the Goal builders and goalLine(). A negative
 * number stands for a missing figure on the whole path: the lookups and percentile() return -1,
 * and goalLine() prints it as "none".
 */
#include "bench/support/BenchSummary.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace tolvan::bench {
namespace {

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // No colours: a colour reset before the summary would spoil a script's read of the last line.
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Runs that ended in an error are still printed but not kept, so their figures cannot
        // reach the summary.
        for (const Run& r : runs)
            if (!r.error_occurred) collected.push_back(r);
    }
    Runs collected;
};

}  // namespace

int runWithSummary(int argc, char** argv, const std::function<std::string(const Runs&)>& summary) {
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    std::printf("%s\n", summary(reporter.collected).c_str());
    return 0;
}

double counterOf(const Runs& runs, const std::string& prefix, const std::string& counter) {
    for (const auto& r : runs) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The prefix "load" also accepts "load_all", so the order of the runs decides
        // between them.
        if (r.benchmark_name().rfind(prefix, 0) != 0) continue;
        const auto it = r.counters.find(counter);
        // A matching run without this counter is passed over, and a later one can still supply it.
        if (it != r.counters.end()) return it->second.value;
    }
    return -1;
}

double millisOf(const Runs& runs, const std::string& prefix) {
    for (const auto& r : runs) {
        if (r.benchmark_name().rfind(prefix, 0) != 0) continue;
        // The time is in the run's own unit and the multipliers are units per second: 2500 us *
        // 1e3 / 1e6 gives 2.5 ms.
        return r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
               benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
    return -1;
}

namespace {

// Enough digits for a regression to show, without trailing zeros: 1170, 1.42, 0.125.
std::string number(double v) {
    char text[32];
    const double magnitude = std::fabs(v);
    // Larger values get fewer decimals: 99.5 is first written as "99.50" and 1170 as "1170.0".
    std::snprintf(text, sizeof text, "%.*f", magnitude >= 100 ? 1 : magnitude >= 1 ? 2 : 3, v);
    std::string out(text);
    // Only zeros after the point may go, so "100.0" ends as "100". A tiny 0.0004 becomes "0.000",
    // then "0.", then "0".
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    return out;
}

}  // namespace

Goal atMost(std::string name, double value, double limit) {
    return Goal{std::move(name), value, Goal::Side::atMost, limit};
}

Goal atLeast(std::string name, double value, double limit) {
    return Goal{std::move(name), value, Goal::Side::atLeast, limit};
}

Goal noGoal(std::string name, double value) { return Goal{std::move(name), value, Goal::Side::none, 0}; }

std::string goalLine(const std::vector<Goal>& goals) {
    std::string out = "figures:";
    for (std::size_t i = 0; i < goals.size(); ++i) {
        const Goal& g = goals[i];
        out += i == 0 ? " " : "; ";
        // Zero counts as a measured value; negative, infinite and NaN values do not.
        out += g.name + "=" + (g.value < 0 || !std::isfinite(g.value) ? std::string("none") : number(g.value));
        if (g.side != Goal::Side::none)
            out += std::string(" (goal ") + (g.side == Goal::Side::atMost ? "<=" : ">=") + number(g.limit) + ")";
    }
    return out;
}

std::string goalLine(std::initializer_list<Goal> goals) { return goalLine(std::vector<Goal>(goals)); }

std::string withGoals(const std::string& line, std::initializer_list<Goal> goals) {
    return line + "\n" + goalLine(goals);
}

double processCpuMillis() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The values are taken by copy because sorting would otherwise reorder the caller's samples.
double percentile(std::vector<double> values, double share) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    // Adding 0.5 before the cut rounds to the nearest index. For ten values, a share of 0.95 gives
    // 9.05, so index 9, the largest.
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    // The bound keeps a share above 1 on the last value.
    return values[std::min(at, values.size() - 1)];
}

}  // namespace tolvan::bench
