// The box's GET status of a checkout with many changed files, end to end over
// HTTP (git run, parse, JSON), next to git's own status of the same checkout
// run alone. The checkout is made once per run: 100,000 small files in one
// commit, then every one of them changed. The two alternate round by round
// so a change in the machine's load falls on both; the figure is the ratio
// of the medians, the goal at most 1.05.
//
// TOLVAN_BENCH_GIT_FILES makes the checkout smaller for a quick run;
// TOLVAN_BENCH_ROUNDS sets the rounds (25 by default: on a shared machine git's
// own status of this checkout takes anywhere from 500 to 850 ms, on either
// side, and with 15 rounds the ratio of the medians still swung by a tenth
// from one run to the next).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/git/GitStatusCache.h"
#include "bench/TolvanDaemon/GitBenchBox.h"
#include "bench/support/BenchSummary.h"

namespace tolvan {
namespace {

const std::vector<std::string> kStatusPeerArgs = {"status", "--porcelain=v2", "-z", "--untracked-files=all"};

std::int64_t fileCount = 0;
std::int64_t rounds = 0;

// 1,000 files per folder, as a large source tree spreads them.
std::string statusBenchPath(std::int64_t i) {
    char path[64];
    std::snprintf(path, sizeof path, "src/d%03lld/file%06lld.txt", static_cast<long long>(i / 1000),
                  static_cast<long long>(i));
    return path;
}

// One commit of every file through fast-import (far quicker than git add of
// that many), then the working tree written out and every file changed.
void makeChangedCheckout(const std::filesystem::path& repo, std::int64_t files) {
    std::filesystem::create_directories(repo);
    bench::GitBenchBox::git(repo, {"init", "-q", "-b", "main"});
    std::string stream =
        "commit refs/heads/main\ncommitter Bench <bench@example.invalid> 1700000000 +0000\ndata 6\nfiles\n";
    for (std::int64_t i = 0; i < files; ++i) {
        const std::string content = "line " + std::to_string(i) + "\n";
        stream += "M 100644 inline " + statusBenchPath(i) + "\ndata " + std::to_string(content.size()) + "\n" +
                  content + "\n";
    }
    stream += "done\n";
    bench::GitBenchBox::git(repo, {"fast-import", "--quiet", "--done"}, stream);
    bench::GitBenchBox::git(repo, {"reset", "-q", "--hard", "main"});
    // A new size for every file, so git sees each change from its stat alone
    // and never needs to hash to decide.
    for (std::int64_t i = 0; i < files; ++i) {
        std::ofstream(repo / statusBenchPath(i), std::ios::binary | std::ios::trunc) << "changed line " << i << "\n";
    }
}

void BM_StatusBoxAndGit(benchmark::State& state) {
    bench::GitBenchBox box;
    const std::filesystem::path repo = box.scratch("checkout");
    try {
        makeChangedCheckout(repo, fileCount);
        box.registerRepo("bench", repo);
        // Warm both (caches of the file system, the box's configuration
        // scan) and check that the box lists every change.
        bench::GitBenchBox::runGitAlone(repo, kStatusPeerArgs);
        const Json first = Json::parse(box.get("/v1/repos/bench/status"));
        if (static_cast<std::int64_t>(first.at("entries").size()) != fileCount) {
            state.SkipWithError("the box's status does not list every changed file");
            return;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        state.SkipWithError("setting up the checkout failed");
        return;
    }

    std::size_t bodyBytes = 0;
    std::size_t gitBytes = 0;
    bench::timeBoxAndGit(
        state, rounds, [&] { bodyBytes = box.get("/v1/repos/bench/status").size(); },
        [&] { gitBytes = bench::GitBenchBox::runGitAlone(repo, kStatusPeerArgs).size(); },
        // Every round reads afresh: a status within two seconds of the last
        // would come from the box's cache.
        [] { GitStatusCache::shared().invalidateAll(); });
    state.counters["body_MB"] = static_cast<double>(bodyBytes) / 1e6;
    state.counters["git_MB"] = static_cast<double>(gitBytes) / 1e6;
}

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    tolvan::fileCount = tolvan::bench::sizeFromEnvironment("TOLVAN_BENCH_GIT_FILES", 100'000);
    tolvan::rounds = tolvan::bench::sizeFromEnvironment("TOLVAN_BENCH_ROUNDS", 25);
    benchmark::RegisterBenchmark("BM_StatusBoxAndGit", tolvan::BM_StatusBoxAndGit)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        const double ratio = tolvan::bench::counterOf(runs, "BM_StatusBoxAndGit", "ratio");
        const double box = tolvan::bench::counterOf(runs, "BM_StatusBoxAndGit", "box_ms");
        const double git = tolvan::bench::counterOf(runs, "BM_StatusBoxAndGit", "git_ms");
        if (ratio < 0) return std::string("ratio unavailable (the status run failed)");
        char line[240];
        std::snprintf(line, sizeof line,
                      "ratio %.2f (GET status of %lld changed files %.1f ms vs git status alone %.1f ms, "
                      "medians of %lld; goal at most 1.05)",
                      ratio, static_cast<long long>(tolvan::fileCount), box, git,
                      static_cast<long long>(tolvan::rounds));
        return tolvan::bench::withGoals(line, {tolvan::bench::atMost("box_over_git_status", ratio, 1.05)});
    });
}
