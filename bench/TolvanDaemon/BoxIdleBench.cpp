// What an idle box holds: the real `tolvand serve` on a fresh data folder
// (TCP on loopback and both unix sockets, its default settings), once it has
// answered and then sat still, read from /proc/<pid>/status: its threads and
// its resident memory. Also the same after a burst of concurrent requests has
// come and gone, so a pool that grew for the burst shows whether it gave its
// threads back. Each figure is the median of five starts.
//
// Needs the tolvand program of the same build.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSummary.h"
#include "bench/support/ChildServer.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kStarts = 5;
// After this long without CPU time the box counts as idle.
constexpr auto kStill = 1500ms;
// How long an idle worker waits before it ends, with a margin.
constexpr auto kAfterBurst = 35s;

using IdleState = bench::ProcessStatus;

IdleState readStatus(pid_t pid) {
    const IdleState state = bench::readProcessStatus(pid);
    if (state.threads < 0 || state.residentMiB < 0) throw std::runtime_error("cannot read the box's status");
    return state;
}

long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::stringstream fields(stat.substr(close + 2));
    std::vector<std::string> f;
    for (std::string word; fields >> word;) f.push_back(word);
    return f.size() > 12 ? std::stol(f[11]) + std::stol(f[12]) : -1;
}

// Until the box has used no CPU for kStill (at most 30 s).
void waitUntilStill(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    long last = cpuTicks(pid);
    auto stillSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        const long now = cpuTicks(pid);
        if (now != last) {
            last = now;
            stillSince = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - stillSince >= kStill) {
            return;
        }
    }
}

// Many requests at once on their own connections, as windows opening on
// several devices send them; the unpaired ones are answered all the same.
void burst(std::uint16_t port) {
    std::vector<std::thread> clients;
    for (int i = 0; i < 32; ++i)
        clients.emplace_back([port] {
            for (int n = 0; n < 20; ++n) bench::httpGet(port, n % 2 ? "/health" : "/v1/projects", {});
        });
    for (auto& c : clients) c.join();
}

struct Start {
    IdleState idle;
    IdleState afterBurst;
};

Start measureOneStart(const fs::path& tolvand, bool withBurst) {
    bench::ScratchFolder scratch;
    const std::uint16_t port = bench::freeLoopbackPort();
    bench::ChildProcess box({tolvand.string(), "serve", "--host", "127.0.0.1", "--port", std::to_string(port), "--data",
                             (scratch.path() / "data").string()},
                            scratch.path() / "tolvand.log");
    bench::waitUntilServing(box, port, "tolvand");
    waitUntilStill(box.pid());
    Start start;
    start.idle = readStatus(box.pid());
    if (withBurst) {
        burst(port);
        std::this_thread::sleep_for(kAfterBurst);
        waitUntilStill(box.pid());
        start.afterBurst = readStatus(box.pid());
    }
    if (!box.running()) throw std::runtime_error("tolvand ended:\n" + box.logTail());
    return start;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace
}  // namespace tolvan

int main() {
    using namespace tolvan;
    const auto tolvand = bench::findTolvand();
    if (!tolvand) {
        std::fprintf(stderr, "BoxIdleBench: no tolvand beside this build (build the tolvand target first)\n");
        return 2;
    }
    std::vector<double> threads, resident, burstThreads, burstResident;
    try {
        for (int i = 0; i < kStarts; ++i) {
            // One start in the middle also takes the burst; the rest only idle.
            const Start s = measureOneStart(*tolvand, i == kStarts / 2);
            std::printf("start %d: %.0f threads, %.1f MiB resident", i + 1, s.idle.threads, s.idle.residentMiB);
            if (s.afterBurst.threads >= 0) {
                std::printf("; after a burst of requests: %.0f threads, %.1f MiB", s.afterBurst.threads,
                            s.afterBurst.residentMiB);
                burstThreads.push_back(s.afterBurst.threads);
                burstResident.push_back(s.afterBurst.residentMiB);
            }
            std::printf("\n");
            std::fflush(stdout);
            threads.push_back(s.idle.threads);
            resident.push_back(s.idle.residentMiB);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "BoxIdleBench: %s\n", e.what());
        return 1;
    }
    std::printf(
        "idle box: %.0f threads, %.1f MiB resident (median of %d starts; after a burst %.0f threads, %.1f MiB)\n",
        median(threads), median(resident), kStarts, median(burstThreads), median(burstResident));
    std::printf("%s\n", bench::goalLine({bench::noGoal("idle_threads", median(threads)),
                                         bench::noGoal("idle_resident_MiB", median(resident))})
                            .c_str());
    return 0;
}
