#pragma once
// Runs the registered benchmarks and ends the output with one summary line
// that a script can compare between runs ("MB/s 212.4 (50 MB SQL dump)").

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace tolvan::bench {

using Runs = std::vector<benchmark::BenchmarkReporter::Run>;

// `summary` gets every finished run and returns the last line to print.
int runWithSummary(int argc, char** argv, const std::function<std::string(const Runs&)>& summary);

// The value of a user counter of the first run whose name starts with `prefix`
// (counters are already rates when set with kIsRate), or a negative number.
double counterOf(const Runs& runs, const std::string& prefix, const std::string& counter);

// Real time per iteration in milliseconds of the first run named `prefix`.
double millisOf(const Runs& runs, const std::string& prefix);

}  // namespace tolvan::bench
