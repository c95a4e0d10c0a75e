// How soon a commit made with the git command line wakes a client's waiting
// long poll of the change feed: a poll waits over HTTP for the repository,
// the bench runs git commit beside the box, and times from the start of that
// command until the poll answers with the repository. The figure is the
// median of 20 commits; the goal is within 1 second.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "TolvanCore/json/RecordCoding.h"
#include "bench/TolvanDaemon/GitBenchBox.h"
#include "bench/support/BenchSummary.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

constexpr int kCommits = 20;
double feedMedianMs = -1;

std::int64_t currentGeneration(bench::GitBenchBox& box) {
    return Json::parse(box.get("/v1/git/changes?repos=bench")).at("generation").get<std::int64_t>();
}

void BM_CommitWakesPoll(benchmark::State& state) {
    bench::GitBenchBox box;
    const std::filesystem::path repo = box.scratch("feed");
    try {
        std::filesystem::create_directories(repo);
        bench::GitBenchBox::git(repo, {"init", "-q", "-b", "main"});
        bench::GitBenchBox::git(repo, {"commit", "-q", "--allow-empty", "-m", "first"});
        box.registerRepo("bench", repo);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        state.SkipWithError("setting up the repository failed");
        return;
    }

    for (auto _ : state) {
        std::vector<double> latencies;
        // Round 0 starts the box's watch and is not counted.
        for (int round = 0; round <= kCommits; ++round) {
            // The events of the last commit have all been counted by now
            // (the watch gathers them for half a second), so the next poll
            // waits for this round's commit only.
            std::this_thread::sleep_for(round == 0 ? 200ms : 1s);
            const std::int64_t after = currentGeneration(box);
            std::promise<void> asking;
            auto answer = std::async(std::launch::async, [&] {
                asking.set_value();
                const std::string body =
                    box.get("/v1/git/changes?repos=bench&wait=25000&after=" + std::to_string(after));
                return std::pair{Steady::now(), Json::parse(body)};
            });
            asking.get_future().wait();
            std::this_thread::sleep_for(50ms);  // let the poll settle into its wait
            const auto committed = Steady::now();
            bench::GitBenchBox::git(repo, {"commit", "-q", "--allow-empty", "-m", "round " + std::to_string(round)});
            const auto [at, changes] = answer.get();
            const auto& repos = changes.at("repos");
            if (std::find(repos.begin(), repos.end(), "bench") == repos.end()) {
                state.SkipWithError("the poll answered without the repository");
                return;
            }
            if (round > 0) latencies.push_back(bench::millisBetween(committed, at));
        }
        feedMedianMs = bench::medianOf(latencies);
        state.SetIterationTime(feedMedianMs / 1000.0);
        state.counters["min_ms"] = *std::min_element(latencies.begin(), latencies.end());
        state.counters["max_ms"] = *std::max_element(latencies.begin(), latencies.end());
    }
}
BENCHMARK(BM_CommitWakesPoll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "ms %.1f (median of %d commits from git commit to a waiting change poll's answer; goal "
                      "within 1000)",
                      tolvan::feedMedianMs, tolvan::kCommits);
        return tolvan::bench::withGoals(line, {tolvan::bench::atMost("commit_to_poll_ms", tolvan::feedMedianMs, 1000)});
    });
}
