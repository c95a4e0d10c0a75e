// A run that prints 1 GiB of lines through the box next to the same command
// with its output thrown away: the box reads both pipes, cuts, cleans and
// keeps the lines in its bounded output while a client long-polls them, and
// must not slow the command down by more than 30 %. The box's resident
// memory must stay within what the output keeps, however much is printed.
//
// The command is `head -c 1G /dev/zero | tr '\0' a | fold -w 80` (13 million
// lines of 80 bytes), run by /bin/sh in both cases. The two alternate round
// by round, at least five rounds each (TOLVAN_BENCH_ROUNDS), and the figure
// is the ratio of their medians: on a machine whose other processors are
// busy one run of either side alone varies by a third. The box's own
// processor time per run is shown beside it. TOLVAN_BENCH_MIB shrinks the
// output (1024 by default), e.g. under a profiler.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanDaemon/process/Spawn.h"
#include "TolvanDaemon/shell/ShellService.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/IngestRounds.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

long mebibytes() {
    const char* text = std::getenv("TOLVAN_BENCH_MIB");
    const long value = text ? std::atol(text) : 0;
    return value > 0 ? value : 1024;
}

std::string command() {
    return "head -c " + std::to_string(mebibytes() * 1024 * 1024) + " /dev/zero | tr '\\0' a | fold -w 80";
}

// A "Vm...:" line of /proc/self/status, in KiB.
long statusKiB(const char* name) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::string(name).size());
    return -1;
}

// The peak resident size counts from here on.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Figures {
    bench::IngestRounds rounds;
    bench::IngestRounds cpu;      // the box's processor time per run, as `box`
    long residentGrowthKiB = -1;  // of the first box run, the box at its freshest
    std::int64_t lines = 0;
};
Figures figures;

// One run through the box, followed as a card follows it: one long poll
// after the other. Answers its wall time in milliseconds.
double throughTheBox(ShellService& shell) {
    const long before = statusKiB("VmRSS:");
    resetPeakResident();
    const double cpu = bench::processCpuMillis();
    const auto start = Steady::now();
    const ShellRun run = shell.start({.root = "tmp", .command = command(), .timeout = 3600}, std::nullopt);
    ShellPoll poll;
    for (std::int64_t next = 0;;) {
        poll = shell.poll(run.status.id, next, 1000ms);
        next = poll.next;
        if (!poll.status.isRunning()) break;
    }
    const double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
    figures.cpu.box.push_back(bench::processCpuMillis() - cpu);
    shell.cancel(run.status.id);
    if (poll.status.state != ShellState::Exited || poll.status.exitCode != 0)
        throw std::runtime_error("the run ended as " + poll.status.summary());
    if (figures.residentGrowthKiB < 0) figures.residentGrowthKiB = statusKiB("VmHWM:") - before;
    figures.lines = poll.next;
    return ms;
}

double toDevNull() {
    const auto start = Steady::now();
    Spawn::Result r = Spawn::run("/bin/sh", {"-lc", command() + " > /dev/null"}, {.pipeOutput = false});
    const std::optional<ExitStatus> exit = r.child->reap(true);
    const double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
    if (!exit || exit->code != 0 || exit->signalled) throw std::runtime_error("the command failed");
    return ms;
}

void BM_BoxAndDevNull(benchmark::State& state) {
    ShellService shell(std::nullopt, SystemClock::shared(), {}, ShellService::Options{.shell = "/bin/sh"});
    shell.setRootLookup([](const std::string&) { return std::filesystem::temp_directory_path(); });
    for (auto _ : state) {
        try {
            figures.rounds = bench::alternateRounds(
                bench::ingestRoundCount(), [&] { return throughTheBox(shell); }, toDevNull);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.SetIterationTime(figures.rounds.boxMedian() / 1000.0);
    }
    state.counters["lines"] = static_cast<double>(figures.lines);
    state.counters["rss_growth_KiB"] = static_cast<double>(figures.residentGrowthKiB);
    state.counters["box_cpu_ms"] = figures.cpu.boxMedian();
}
BENCHMARK(BM_BoxAndDevNull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using tolvan::figures;
        // The output keeps at most 160 KiB of text (32 KiB head, 128 KiB
        // tail); with the lines' own bookkeeping, the dropped lines storage
        // holds until it compacts, one 1 MiB read batch and its lines in
        // flight, the poll's copy of them and the job thread's stack, the
        // box stays within a few MiB, however much the command prints.
        const long boundKiB = 8 * 1024;
        const double ratio = figures.rounds.ratio();
        char line[512];
        std::snprintf(
            line, sizeof line,
            "ratio %.2f (%s; box processor time %.0f ms; %ld MiB in %lld lines; limit 1.30), "
            "resident growth %ld KiB (bound %ld KiB, output text kept at most %lld KiB)",
            ratio, figures.rounds.describe("/dev/null").c_str(), figures.cpu.boxMedian(), tolvan::mebibytes(),
            static_cast<long long>(figures.lines), figures.residentGrowthKiB, boundKiB,
            static_cast<long long>((tolvan::ShellOutput::kHeadLimit + tolvan::ShellOutput::kTailLimit) / 1024));
        using namespace tolvan::bench;
        return withGoals(line, {atMost("resident_growth_KiB", static_cast<double>(figures.residentGrowthKiB),
                                       static_cast<double>(boundKiB)),
                                atMost("box_over_dev_null", ratio, 1.30)});
    });
}
