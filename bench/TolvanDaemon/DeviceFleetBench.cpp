// A hundred paired devices on one box at once: the real `tolvand` on loopback
// plain HTTP with one Git repository; each device holds its change poll
// (GET /v1/git/changes with a 25 s wait, asked again as soon as it answers)
// and asks for the repository's status once a second, at its own point of the
// second, each on a keep-alive connection of its own that it opened, and
// asked once, before the run. The figure is the 99th percentile of the status
// answers' time; the box's threads and resident memory are read idle before
// the run and again once the run has ended and the idle workers have gone.
//
// Needs git and the tolvand program of the same build. TOLVAN_BENCH_SECONDS
// sets the run's length (60 by default), TOLVAN_BENCH_DEVICES the number of
// devices (100 by default).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <latch>
#include <map>
#include <mutex>
#include <optional>
#include <semaphore>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/ChildServer.h"
#include "bench/support/HttpConnection.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

constexpr double kGoalP99Millis = 100;
// How long an idle worker waits before it ends, with a margin.
constexpr auto kAfterRun = 35s;
constexpr const char* kRepo = "fleet";
// Devices that connect at the same time before the run.
constexpr int kWarmingAtOnce = 16;

int envNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

using BoxState = bench::ProcessStatus;

using Connection = bench::HttpConnection;

std::string deviceID(int i) {
    char id[17];
    std::snprintf(id, sizeof id, "%016x", 0xd0000 + i);
    return id;
}

void runCommand(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

using bench::percentile;

struct Tally {
    std::mutex mutex;
    std::vector<double> statusMillis;  // guarded by mutex
    std::atomic<long> failures{0};
    std::atomic<long> polls{0};
    std::map<int, long> failedStatus;  // guarded by mutex: status answers that were not 200, by status
    double firstMillis = 0;            // guarded by mutex: the slowest answer of the round before the run
};

// The run's start and end, known once every device has connected.
struct Run {
    Steady::time_point start;
    Steady::time_point end;
};

// One device: its change poll on one connection, its status requests on
// another. Both connect and ask once before the run, a few devices at a time
// as devices come and go, so the run measures the devices polling, not a
// hundred of them connecting from one address in the same millisecond, which
// the box's bound on connections that carry no key yet would cut (the first
// round's slowest answer is kept apart).
void device(std::uint16_t port, const std::string& key, Steady::duration phase, std::counting_semaphore<>& warming,
            std::latch& ready, std::shared_future<Run> run, Tally& tally) {
    const std::string auth = "Authorization: Bearer " + key + "\r\n";
    const std::string statusTarget = std::string("/v1/repos/") + kRepo + "/status";
    const std::string changesTarget = std::string("/v1/git/changes?repos=") + kRepo;
    std::optional<Connection> status;
    std::optional<Connection> poll;
    std::pair<int, std::string> changes;
    warming.acquire();
    try {
        status.emplace(Connection::tcp(port));
        const auto asked = Steady::now();
        if (status->request("GET", statusTarget, auth).first != 200) ++tally.failures;
        const double millis = std::chrono::duration<double, std::milli>(Steady::now() - asked).count();
        poll.emplace(Connection::tcp(port));
        changes = poll->request("GET", changesTarget, auth);
        std::scoped_lock lock(tally.mutex);
        tally.firstMillis = std::max(tally.firstMillis, millis);
    } catch (const std::exception&) {
        ++tally.failures;
    }
    warming.release();
    ready.count_down();
    const Steady::time_point end = run.get().end;
    std::thread poller([&] {
        if (!poll) return;
        auto [code, body] = changes;
        while (Steady::now() < end) {
            if (code != 200) {
                ++tally.failures;
                std::fprintf(stderr, "a change poll answered %d: %s\n", code, body.substr(0, 200).c_str());
                return;
            }
            const auto generation = parseJson(body).value("generation", std::int64_t{0});
            std::tie(code, body) =
                poll->request("GET", changesTarget + "&after=" + std::to_string(generation) + "&wait=25000", auth);
            ++tally.polls;
        }
    });
    try {
        if (!status) throw std::runtime_error("no connection");
        // Devices keep their own second: each starts at its own point of it.
        auto next = run.get().start + phase;
        while (next < end) {
            std::this_thread::sleep_until(next);
            const auto asked = Steady::now();
            const int code = status->request("GET", statusTarget, auth).first;
            const double millis = std::chrono::duration<double, std::milli>(Steady::now() - asked).count();
            if (code != 200) {
                ++tally.failures;
                std::scoped_lock lock(tally.mutex);
                ++tally.failedStatus[code];
            } else {
                std::scoped_lock lock(tally.mutex);
                tally.statusMillis.push_back(millis);
            }
            next += 1s;
        }
    } catch (const std::exception&) {
        ++tally.failures;
    }
    // The change poll ends with its wait at the latest.
    poller.join();
}

}  // namespace
}  // namespace tolvan

int main() {
    using namespace tolvan;
    const auto tolvand = bench::findTolvand();
    if (!tolvand) {
        std::fprintf(stderr, "DeviceFleetBench: no tolvand beside this build (build the tolvand target first)\n");
        return 2;
    }
    const int devices = envNumber("TOLVAN_BENCH_DEVICES", 100);
    const int seconds = envNumber("TOLVAN_BENCH_SECONDS", 60);
    try {
        bench::ScratchFolder scratch;
        const fs::path repo = scratch.path() / "repo";
        const fs::path data = scratch.path() / "data";
        fs::create_directories(repo);
        for (int i = 0; i < 50; ++i) writeFileAtomically(repo / ("file" + std::to_string(i) + ".txt"), "line\n");
        runCommand("git -C '" + repo.string() + "' init -q && git -C '" + repo.string() +
                   "' -c user.name=bench -c user.email=bench@localhost add -A && git -C '" + repo.string() +
                   "' -c user.name=bench -c user.email=bench@localhost commit -qm start");

        DeviceStore::FileContent content;
        std::vector<std::string> keys;
        for (int i = 0; i < devices; ++i) {
            keys.push_back(DeviceKey::make(deviceID(i)));
            content.devices.push_back({.id = deviceID(i),
                                       .name = "Device " + std::to_string(i),
                                       .kind = DeviceKind::Ipad,
                                       .keyHash = DeviceStore::keyHash(keys.back()),
                                       .pairedAt = Timestamp{0}});
        }
        ensureDirectory(data, 0700);
        writeFileAtomically(data / "devices.json", encodeJson(content, true));

        const std::uint16_t port = bench::freeLoopbackPort();
        bench::ChildProcess box({tolvand->string(), "serve", "--host", "127.0.0.1", "--port", std::to_string(port),
                                 "--data", data.string()},
                                scratch.path() / "tolvand.log");
        bench::waitUntilServing(box, port, "tolvand");
        Connection admin = Connection::unix(data / "sock" / "tolvand.sock");
        const auto added = admin.request("PUT", std::string("/v1/repos/") + kRepo, "",
                                         encodeJson(GitRepo{.id = kRepo, .name = kRepo, .path = repo.string()}));
        if (added.first != 200) throw std::runtime_error("cannot add the repository: " + added.second);
        // One status first, so the run measures answers, not the first load.
        Connection warm = Connection::tcp(port);
        warm.request("GET", std::string("/v1/repos/") + kRepo + "/status", "Authorization: Bearer " + keys[0] + "\r\n");
        std::this_thread::sleep_for(2s);
        const BoxState idle = bench::readProcessStatus(box.pid());

        Tally tally;
        std::latch ready(devices);
        std::counting_semaphore<> warming(kWarmingAtOnce);
        std::promise<Run> go;
        const std::shared_future<Run> run = go.get_future().share();
        std::vector<std::thread> fleet;
        for (int i = 0; i < devices; ++i)
            fleet.emplace_back([&, i] {
                device(port, keys[static_cast<std::size_t>(i)], std::chrono::seconds(1) * i / devices, warming, ready,
                       run, tally);
            });
        ready.wait();
        const auto start = Steady::now() + 100ms;
        const auto end = start + std::chrono::seconds(seconds);
        go.set_value(Run{start, end});
        std::this_thread::sleep_until(end - std::chrono::seconds(std::min(seconds, 5)));
        const BoxState busy = bench::readProcessStatus(box.pid());
        // A change in the checkout answers the held polls, so none runs on
        // for its whole wait after the end.
        std::this_thread::sleep_until(end);
        writeFileAtomically(repo / "end.txt", "end\n");
        for (auto& t : fleet) t.join();
        std::this_thread::sleep_for(kAfterRun);
        const BoxState after = bench::readProcessStatus(box.pid());
        if (!box.running()) throw std::runtime_error("tolvand ended:\n" + box.logTail());

        const double p50 = percentile(tally.statusMillis, 0.50);
        const double p99 = percentile(tally.statusMillis, 0.99);
        std::printf(
            "%d devices for %d s: %zu status answers, p50 %.1f ms, p99 %.1f ms, max %.1f ms; %ld change polls "
            "answered; %ld failures; before the run, the slowest first answer %.1f ms\n",
            devices, seconds, tally.statusMillis.size(), p50, p99, percentile(tally.statusMillis, 1.0),
            tally.polls.load(), tally.failures.load(), tally.firstMillis);
        for (const auto& [code, count] : tally.failedStatus)
            std::printf("%ld status requests answered %d\n", count, code);
        std::printf(
            "box: idle %.0f threads, %.1f MiB; during the run %.0f threads, %.1f MiB; %lld s after it "
            "%.0f threads, %.1f MiB\n",
            idle.threads, idle.residentMiB, busy.threads, busy.residentMiB, static_cast<long long>(kAfterRun.count()),
            after.threads, after.residentMiB);
        std::printf("%s\n",
                    bench::goalLine({bench::atMost("status_p99_ms", tally.failures > 0 ? -1 : p99, kGoalP99Millis),
                                     bench::noGoal("threads_after", after.threads),
                                     bench::noGoal("resident_after_MiB", after.residentMiB)})
                        .c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "DeviceFleetBench: %s\n", e.what());
        return 1;
    }
    return 0;
}
