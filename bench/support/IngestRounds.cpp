#include "bench/support/IngestRounds.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace tolvan::bench {
namespace {

double medianOf(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string joined(const std::vector<double>& values) {
    std::string out;
    char piece[32];
    for (double v : values) {
        std::snprintf(piece, sizeof piece, "%s%.0f", out.empty() ? "" : " ", v);
        out += piece;
    }
    return out;
}

}  // namespace

double IngestRounds::boxMedian() const { return medianOf(box); }
double IngestRounds::peerMedian() const { return medianOf(peer); }

double IngestRounds::ratio() const {
    const double b = boxMedian(), p = peerMedian();
    return b > 0 && p > 0 ? b / p : -1;
}

std::string IngestRounds::describe(const std::string& peerName) const {
    char line[160];
    std::snprintf(line, sizeof line, "box %.0f ms (rounds %s), %s %.0f ms (rounds %s)", boxMedian(),
                  joined(box).c_str(), peerName.c_str(), peerMedian(), joined(peer).c_str());
    return line;
}

IngestRounds alternateRounds(int rounds, const std::function<double()>& box, const std::function<double()>& peer) {
    IngestRounds out;
    rounds = std::max(rounds, 5);
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            out.box.push_back(box());
            out.peer.push_back(peer());
        } else {
            out.peer.push_back(peer());
            out.box.push_back(box());
        }
    }
    return out;
}

int ingestRoundCount() {
    const char* text = std::getenv("TOLVAN_BENCH_ROUNDS");
    const int asked = text ? std::atoi(text) : 0;
    return std::max(asked, 5);
}

double timeCommandToNull(const std::vector<std::string>& argv) {
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(argv[0] + " failed");
    return ms;
}

double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

}  // namespace tolvan::bench
