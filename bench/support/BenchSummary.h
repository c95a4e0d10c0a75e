#pragma once
// Runs the registered benchmarks and ends the output with one summary line
// that a script can compare between runs ("MB/s 212.4 (50 MB SQL dump)").

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace tolvan::bench {

using Runs = std::vector<benchmark::BenchmarkReporter::Run>;

// `summary` gets every finished run and returns the last line to print.
int runWithSummary(int argc, char** argv, const std::function<std::string(const Runs&)>& summary);

// The value of a user counter of the first run whose name starts with `prefix`
// (counters are already rates when set with kIsRate), or a negative number.
double counterOf(const Runs& runs, const std::string& prefix, const std::string& counter);

// Real time per iteration in milliseconds of the first run named `prefix`.
double millisOf(const Runs& runs, const std::string& prefix);

// One figure a goal is about, with the goal: the report reads these from a
// program's last line and marks each met or missed. `value` below zero means
// the figure was not measured (it prints as "none" and counts as missed).
struct Goal {
    enum class Side { atMost, atLeast, none };
    std::string name;  // letters, digits and '_' only: "build_ratio", "csv_MB_s"
    double value = -1;
    Side side = Side::atMost;
    double limit = 0;
};
Goal atMost(std::string name, double value, double limit);
Goal atLeast(std::string name, double value, double limit);
// A figure that is shown for comparison between runs but has no goal.
Goal noGoal(std::string name, double value);

// "figures: build_ratio=1.42 (goal <=0.5); search_ms=0.31 (goal <=5)", the
// form scripts/bench-report reads; it is meant as a program's last line.
std::string goalLine(std::initializer_list<Goal> goals);
std::string goalLine(const std::vector<Goal>& goals);

// A human line and the goal line under it, for a summary to return.
std::string withGoals(const std::string& line, std::initializer_list<Goal> goals);

// The value below which `share` (0 to 1) of `values` lie, the nearest rank;
// below zero for no values.
double percentile(std::vector<double> values, double share);

// User and system time of this process so far, all its threads, in
// milliseconds (the processes it started are not counted).
double processCpuMillis();

}  // namespace tolvan::bench
