#pragma once
// What the Git benches share: a real box in this process on loopback with
// one registered repository, git run in a sandbox (own HOME, no system
// configuration) so no setting of the machine shapes the figures, and git
// run alone the way a peer figure needs it. Not thread-safe except request
// and runGitAlone, which any thread may call.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/TolvanDaemon/routes/RunningBox.h"

namespace tolvan::bench {

// A whole number from the environment, or `fallback` when unset or not a
// number above 0: lets a quick run make the repositories smaller.
std::int64_t sizeFromEnvironment(const char* name, std::int64_t fallback);

// Times `box` and `git` in `rounds` alternating rounds (the box first in
// even rounds), so a change in the machine's load falls on both. Sets the
// iteration time to the box's median and the counters box_ms, git_ms, their
// minimum and maximum, and ratio (box over git, medians); `before` runs
// ahead of each box round, untimed.
void timeBoxAndGit(benchmark::State& state, std::int64_t rounds, const std::function<void()>& box,
                   const std::function<void()>& git, const std::function<void()>& before = {});

// Milliseconds between two instants.
double millisBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to);

// The middle value (the upper one of an even count); -1 for none.
double medianOf(std::vector<double> values);

class GitBenchBox {
public:
    // A box on a fresh data folder, with git's sandbox in place before the
    // box first runs git (it keeps the environment it finds then).
    GitBenchBox();
    ~GitBenchBox();
    GitBenchBox(const GitBenchBox&) = delete;
    GitBenchBox& operator=(const GitBenchBox&) = delete;

    // A folder inside the box's data folder that goes with it.
    std::filesystem::path scratch(const std::string& name) const;
    // Registers the existing repository at `repo` as `id`, from this computer.
    void registerRepo(const std::string& id, const std::filesystem::path& repo);

    // One GET as a paired device sends it over TCP; throws unless 200.
    std::string get(const std::string& target);

    // git with the environment every box read uses (no optional locks, the C
    // locale), its output read whole: the peer of a box read.
    // With `buffered`, git fills its output buffer before each write instead
    // of writing every record as it is made (GIT_FLUSH=0), as the box's own
    // runs of git do.
    static std::string runGitAlone(const std::filesystem::path& repo, const std::vector<std::string>& args,
                                   bool buffered = false);
    // git for setting things up; throws with git's message when it fails.
    static std::string git(const std::filesystem::path& repo, const std::vector<std::string>& args,
                           const std::string& input = "");

private:
    testing::RunningBox box_;
};

}  // namespace tolvan::bench
