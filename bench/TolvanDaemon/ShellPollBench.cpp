// How soon a waiting output poll sees a line that a running command prints:
// the command copies a FIFO to its output, a poll waits for the next line,
// and the bench writes one line into the FIFO and times until the poll
// answers with it. The figure is the median of 50 lines; the goal is
// under 100 ms.

#include "TolvanCore/shell/ShellPoll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanDaemon/shell/ShellService.h"
#include "bench/support/BenchSummary.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

constexpr int kLines = 50;
double medianMs = -1;

void BM_LineToWaitingPoll(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tolvan-poll-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path fifo = folder / "lines";
    ::mkfifo(fifo.c_str(), 0600);
    ShellService shell(std::nullopt, SystemClock::shared(), {}, ShellService::Options{.shell = "/bin/sh"});
    shell.setRootLookup([&](const std::string&) { return folder; });

    for (auto _ : state) {
        const ShellRun run = shell.start({.root = "bench", .command = "exec cat lines"}, std::nullopt);
        const int writer = ::open(fifo.c_str(), O_WRONLY);  // waits for cat to open its end
        std::vector<double> latencies;
        for (int i = 0; i < kLines; ++i) {
            std::promise<void> waiting;
            auto answered = std::async(std::launch::async, [&] {
                waiting.set_value();
                const ShellPoll poll = shell.poll(run.status.id, i, 2000ms);
                return std::pair{Steady::now(), poll.lines.size()};
            });
            waiting.get_future().wait();
            std::this_thread::sleep_for(20ms);  // let the poll settle into its wait
            const auto written = Steady::now();
            [[maybe_unused]] const ssize_t n = ::write(writer, "line\n", 5);
            const auto [at, count] = answered.get();
            if (count != 1) state.SkipWithError("the poll answered without the line");
            latencies.push_back(std::chrono::duration<double, std::milli>(at - written).count());
        }
        ::close(writer);
        std::sort(latencies.begin(), latencies.end());
        medianMs = latencies[kLines / 2];
        state.SetIterationTime(medianMs / 1000.0);
        shell.cancel(run.status.id);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LineToWaitingPoll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        char line[160];
        std::snprintf(line, sizeof line, "ms %.3f (median of %d lines from print to a waiting poll; goal under 100)",
                      tolvan::medianMs, tolvan::kLines);
        return tolvan::bench::withGoals(line, {tolvan::bench::atMost("line_to_poll_ms", tolvan::medianMs, 100)});
    });
}
