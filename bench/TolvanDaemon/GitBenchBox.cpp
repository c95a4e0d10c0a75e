/*
 * Times requests to a running box against plain git commands on the same work, and supplies the
 * box, repositories and git runs such a comparison needs. A GitBenchBox starts the box inside the
 * git sandbox; a repository must be registered over the admin door before device requests can name
 * it. The timing helper takes both sides as callbacks, so it knows nothing of HTTP or processes,
 * and publishes medians, extremes and their ratio as counters. Failed requests and failed git runs
 * throw, so an error does not pass for a fast round.
 */
#include "bench/TolvanDaemon/GitBenchBox.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/process/Spawn.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"

namespace tolvan::bench {

std::int64_t sizeFromEnvironment(const char* name, std::int64_t fallback) {
    // The whole text must be a positive decimal number: "500" gives 500, while "500k", "0", "-3"
    // and an empty value give the fallback.
    const char* text = std::getenv(name);
    if (text == nullptr) return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value > 0 ? value : fallback;
}

double millisBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Takes its own copy, so sorting leaves the caller's order alone. An even count yields the upper
// middle value: of 1, 2, 3, 4 it returns 3. No values give -1.
double medianOf(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// `rounds` must be at least 1, since the extremes below are read from non-empty lists.
void timeBoxAndGit(benchmark::State& state, std::int64_t rounds, const std::function<void()>& box,
                   const std::function<void()>& git, const std::function<void()>& before) {
    std::vector<double> boxMs;
    std::vector<double> gitMs;
    const auto timeBox = [&] {
        // Runs ahead of the clock, so its cost stays out of the box's figure; git's side has no
        // such step.
        if (before) before();
        const auto start = std::chrono::steady_clock::now();
        box();
        boxMs.push_back(millisBetween(start, std::chrono::steady_clock::now()));
    };
    const auto timeGit = [&] {
        const auto start = std::chrono::steady_clock::now();
        git();
        gitMs.push_back(millisBetween(start, std::chrono::steady_clock::now()));
    };
    for (auto _ : state) {
        for (std::int64_t round = 0; round < rounds; ++round) {
            // The side that goes first changes each round, so neither always profits from caches
            // the other warmed: three rounds run box, git, git, box, box, git.
            if (round % 2 == 0) {
                timeBox();
                timeGit();
            } else {
                timeGit();
                timeBox();
            }
        }
        state.SetIterationTime(medianOf(boxMs) / 1000.0);
    }
    const double box50 = medianOf(boxMs);
    const double git50 = medianOf(gitMs);
    state.counters["box_ms"] = box50;
    state.counters["git_ms"] = git50;
    state.counters["box_min_ms"] = *std::min_element(boxMs.begin(), boxMs.end());
    state.counters["box_max_ms"] = *std::max_element(boxMs.begin(), boxMs.end());
    state.counters["git_min_ms"] = *std::min_element(gitMs.begin(), gitMs.end());
    state.counters["git_max_ms"] = *std::max_element(gitMs.begin(), gitMs.end());
    // Below 1 the box was faster: 20 ms against git's 40 ms gives 0.5.
    state.counters["ratio"] = box50 / git50;
}

// The comma operator makes the sandbox call finish before the box is constructed.
GitBenchBox::GitBenchBox() : box_((testing::useGitSandbox(), testing::RunningBox::Registration{})) {}

GitBenchBox::~GitBenchBox() = default;

std::filesystem::path GitBenchBox::scratch(const std::string& name) const { return box_.dir / name; }

void GitBenchBox::registerRepo(const std::string& id, const std::filesystem::path& repo) {
    const Json body{{"id", id}, {"name", id}, {"path", repo.string()}};
    const testing::HttpAnswer put =
        box_.request(testing::RunningBox::Door::Admin, "PUT", "/v1/repos/" + id, body.dump());
    if (put.status != 200) throw std::runtime_error("registering " + id + " failed: " + put.body);
}

std::string GitBenchBox::get(const std::string& target) {
    const testing::HttpAnswer answer = box_.request(testing::RunningBox::Door::Device, "GET", target);
    if (answer.status != 200) {
        throw std::runtime_error("GET " + target + " answered " + std::to_string(answer.status) + ": " +
                                 answer.body.substr(0, 500));
    }
    return answer.body;
}

std::string GitBenchBox::runGitAlone(const std::filesystem::path& repo, const std::vector<std::string>& args,
                                     bool buffered) {
    // Built once, on the first call. Without optional locks, commands such as status do not write
    // a refreshed index back.
    static const Spawn::Environment environment = [] {
        Spawn::Environment env = Spawn::processEnvironment();
        env["GIT_OPTIONAL_LOCKS"] = "0";
        env["LC_ALL"] = "C";
        return env;
    }();
    static const Spawn::Environment bufferedEnvironment = [] {
        Spawn::Environment env = environment;
        // Lets git buffer its standard output instead of flushing after each record.
        env["GIT_FLUSH"] = "0";
        return env;
    }();
    std::vector<std::string> all = {"-C", repo.string()};
    all.insert(all.end(), args.begin(), args.end());
    Spawn::Options options;
    options.environment = buffered ? bufferedEnvironment : environment;
    options.pipeOutput = true;
    Spawn::Result spawned = Spawn::run("/usr/bin/git", all, options);
    std::string out;
    std::array<char, 65536> buffer{};
    // Reads to the end of the output before reaping: waiting first could hang, as git blocks once
    // the pipe is full.
    for (;;) {
        const ssize_t n = ::read(spawned.output.fd(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    const std::optional<ExitStatus> status = spawned.child->reap(true);
    // `args` must not be empty, as its first entry names the failed command.
    if (!status || status->signalled || status->code != 0) throw std::runtime_error("git " + args.front() + " failed");
    return out;
}

std::string GitBenchBox::git(const std::filesystem::path& repo, const std::vector<std::string>& args,
                             const std::string& input) {
    return testing::git(repo, args, input);
}

}  // namespace tolvan::bench
