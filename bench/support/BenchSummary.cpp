#include "bench/support/BenchSummary.h"

#include <cstdio>

namespace tolvan::bench {
namespace {

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // No colours: a colour reset before the summary would spoil a script's read of the last line.
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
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
        if (r.benchmark_name().rfind(prefix, 0) != 0) continue;
        const auto it = r.counters.find(counter);
        if (it != r.counters.end()) return it->second.value;
    }
    return -1;
}

double millisOf(const Runs& runs, const std::string& prefix) {
    for (const auto& r : runs) {
        if (r.benchmark_name().rfind(prefix, 0) != 0) continue;
        return r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
               benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
    return -1;
}

}  // namespace tolvan::bench
