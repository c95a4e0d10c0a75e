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
    const char* text = std::getenv(name);
    if (text == nullptr) return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value > 0 ? value : fallback;
}

double millisBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double medianOf(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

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

std::string GitBenchBox::runGitAlone(const std::filesystem::path& repo, const std::vector<std::string>& args) {
    static const Spawn::Environment environment = [] {
        Spawn::Environment env = Spawn::processEnvironment();
        env["GIT_OPTIONAL_LOCKS"] = "0";
        env["LC_ALL"] = "C";
        return env;
    }();
    std::vector<std::string> all = {"-C", repo.string()};
    all.insert(all.end(), args.begin(), args.end());
    Spawn::Options options;
    options.environment = environment;
    options.pipeOutput = true;
    Spawn::Result spawned = Spawn::run("/usr/bin/git", all, options);
    std::string out;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t n = ::read(spawned.output.fd(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    const std::optional<ExitStatus> status = spawned.child->reap(true);
    if (!status || status->signalled || status->code != 0) throw std::runtime_error("git " + args.front() + " failed");
    return out;
}

std::string GitBenchBox::git(const std::filesystem::path& repo, const std::vector<std::string>& args,
                             const std::string& input) {
    return testing::git(repo, args, input);
}

}  // namespace tolvan::bench
