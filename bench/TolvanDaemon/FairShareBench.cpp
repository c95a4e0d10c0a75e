// One device's large reads beside the others' small requests: the box in
// this process, as tolvand serves it (its routes, its limiter, HTTPS with its
// own identity for devices, and the admin socket), on loopback, with a folder
// root that holds a 29 MB file. One device reads that file raw, again and
// again, on as many keep-alive connections at once as it may run file
// requests (TOLVAN_BENCH_READS reads in all, 60 by default, over
// TOLVAN_BENCH_READERS connections, 24 by default), while a second device and
// the admin socket each ask for a small file of the root and search its
// file names, every 50 ms: the device on a keep-alive connection of its own,
// the admin on a new connection for each request, as the box's own clients
// ask over the unix socket (the command line, a connection per call). The
// figures are the
// others' 99th percentile and slowest answers while the reads run; the goal
// is that no answer of theirs takes a second. Their peer, first in the same
// run: the same requests for two seconds with no reads beside them.
//
// Run it under `taskset -c 0,1` to see the box on two processors: the
// reading device's threads then move to the machine's other processors where
// it has some, as a device decrypts on its own, so what is measured is the
// box's work.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/box/TLSIdentity.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/server/Daemon.h"
#include "TolvanDaemon/util/JSONListFile.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/ChildServer.h"
#include "bench/support/HttpConnection.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

constexpr double kGoalMaxMillis = 1000;
constexpr std::size_t kLargeBytes = 29 * 1000 * 1000;
constexpr const char* kRoot = "fair-docs";
constexpr auto kSmallEvery = 50ms;

int envNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

using Connection = bench::HttpConnection;

using bench::percentile;

struct Answers {
    std::mutex mutex;
    std::vector<double> millis;  // guarded by mutex
    std::atomic<long> failures{0};
};

// Small reads every kSmallEvery until `done`, each on `connection()`.
template <class Open>
void askSmall(Open&& connection, const std::vector<std::string>& targets, const std::string& headers,
              const std::atomic<bool>& done, Answers& answers) {
    auto next = Steady::now();
    for (std::size_t round = 0; !done.load(); ++round) {
        const std::string& target = targets[round % targets.size()];
        std::this_thread::sleep_until(next);
        next += kSmallEvery;
        const auto asked = Steady::now();
        const auto [status, length] = connection().getDropping(target, headers);
        const double millis = std::chrono::duration<double, std::milli>(Steady::now() - asked).count();
        if (status != 200 || length == 0) {
            ++answers.failures;
            if (status == 0) return;
            continue;
        }
        std::scoped_lock lock(answers.mutex);
        answers.millis.push_back(millis);
    }
}

// Moves the calling thread off the processors this process was given, onto
// the machine's others; stays where it is when there are none.
void leaveTheBoxsProcessors() {
    cpu_set_t given;
    CPU_ZERO(&given);
    if (::sched_getaffinity(0, sizeof given, &given) != 0) return;
    cpu_set_t others;
    CPU_ZERO(&others);
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    for (long cpu = 0; cpu < online && cpu < CPU_SETSIZE; ++cpu)
        if (!CPU_ISSET(cpu, &given)) CPU_SET(cpu, &others);
    if (CPU_COUNT(&others) > 0) ::pthread_setaffinity_np(::pthread_self(), sizeof others, &others);
}

std::string deviceID(int i) {
    char id[17];
    std::snprintf(id, sizeof id, "%016x", 0xfa000 + i);
    return id;
}

}  // namespace
}  // namespace tolvan

int main() {
    using namespace tolvan;
    const int reads = envNumber("TOLVAN_BENCH_READS", 60);
    const int readers = envNumber("TOLVAN_BENCH_READERS", 24);
    try {
        bench::ScratchFolder scratch;
        const fs::path folder = scratch.path() / "docs";
        const fs::path data = scratch.path() / "data";
        ensureDirectory(folder, 0755);
        ensureDirectory(data, 0700);
        std::string bytes(kLargeBytes, '\0');
        std::uint32_t seed = 20261230;
        for (char& c : bytes) {
            seed = seed * 1664525u + 1013904223u;
            c = static_cast<char>(' ' + (seed >> 24) % 95);
        }
        writeFileAtomically(folder / "large.bin", bytes);
        writeFileAtomically(folder / "small.txt", bytes.substr(0, 2048));
        JSONListFile<FileRoot>::Map roots;
        roots.emplace(kRoot, FileRoot{.id = kRoot, .name = "Docs", .path = folder.string()});
        JSONListFile<FileRoot>(data, "files.json").save(roots);

        DeviceStore::FileContent content;
        std::vector<std::string> keys;
        for (int i = 0; i < 2; ++i) {
            keys.push_back(DeviceKey::make(deviceID(i)));
            content.devices.push_back({.id = deviceID(i),
                                       .name = "Device " + std::to_string(i),
                                       .kind = DeviceKind::Ipad,
                                       .keyHash = DeviceStore::keyHash(keys.back()),
                                       .pairedAt = Timestamp{0}});
        }
        writeFileAtomically(data / "devices.json", encodeJson(content, true));

        // The box as `tolvand serve` builds it, with the TLS it takes on a
        // network address, here on loopback.
        const DaemonServices services(data);
        Daemon daemon("127.0.0.1", 0, services.devices);
        daemon.addRoutes(
            [services](Daemon::Listener listener, RouteGroup& v1) { registerBoxRoutes(listener, v1, services); });
        daemon.tcp = true;
        daemon.tls = TLSIdentity::loadOrCreate(data, SystemClock::shared().now());
        const fs::path socket = data / "sock" / "tolvand.sock";
        daemon.socketPath = socket.string();
        std::promise<std::uint16_t> bound;
        std::thread boxThread([&] {
            try {
                daemon.run([&](std::uint16_t port) { bound.set_value(port); });
            } catch (...) {
                bound.set_exception(std::current_exception());
            }
        });
        struct Stop {
            Daemon& daemon;
            std::thread& thread;
            ~Stop() {
                daemon.stop();
                thread.join();
            }
        } stop{daemon, boxThread};
        const std::uint16_t port = bound.get_future().get();
        SSL_CTX* tlsClient = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_verify(tlsClient, SSL_VERIFY_NONE, nullptr);

        const std::string large = std::string("/v1/files/") + kRoot + "/raw?path=large.bin";
        const std::string small = std::string("/v1/files/") + kRoot + "/raw?path=small.txt";
        const std::vector<std::string> smallTargets{small, std::string("/v1/files/") + kRoot + "/find?q=small"};
        const std::string readerAuth = "Authorization: Bearer " + keys[0] + "\r\n";
        const std::string otherAuth = "Authorization: Bearer " + keys[1] + "\r\n";
        Connection other = Connection::tls(port, tlsClient);
        const auto device = [&other]() -> Connection& { return other; };
        // The connection of the admin's last request, closed as the next opens.
        std::optional<Connection> adminConnection;
        const auto admin = [&adminConnection, &socket]() -> Connection& {
            adminConnection.reset();
            return adminConnection.emplace(Connection::unix(socket));
        };
        // Once each first, so the run measures answers, not the first load.
        if (other.getDropping(small, otherAuth).first != 200 || admin().getDropping(small, "").first != 200)
            throw std::runtime_error("the small file does not answer");
        {
            Connection warm = Connection::tls(port, tlsClient);
            if (warm.getDropping(large, readerAuth).second != kLargeBytes)
                throw std::runtime_error("the large file does not answer whole");
        }

        // The peer: the same small requests with nothing beside them.
        Answers deviceAlone;
        Answers adminAlone;
        {
            std::atomic<bool> over{false};
            std::thread deviceThread([&] { askSmall(device, smallTargets, otherAuth, over, deviceAlone); });
            std::thread adminThread([&] { askSmall(admin, smallTargets, "", over, adminAlone); });
            std::this_thread::sleep_for(2s);
            over = true;
            deviceThread.join();
            adminThread.join();
        }

        std::atomic<bool> done{false};
        Answers deviceAnswers;
        Answers adminAnswers;
        std::atomic<int> left{reads};
        std::atomic<long> readFailures{0};
        const auto start = Steady::now();
        std::vector<std::thread> readerThreads;
        for (int i = 0; i < readers; ++i)
            readerThreads.emplace_back([&] {
                leaveTheBoxsProcessors();
                Connection connection = Connection::tls(port, tlsClient);
                while (left.fetch_sub(1) > 0)
                    if (connection.getDropping(large, readerAuth) != std::pair<int, std::size_t>{200, kLargeBytes}) {
                        ++readFailures;
                        return;
                    }
            });
        std::thread deviceThread([&] { askSmall(device, smallTargets, otherAuth, done, deviceAnswers); });
        std::thread adminThread([&] { askSmall(admin, smallTargets, "", done, adminAnswers); });
        for (auto& t : readerThreads) t.join();
        const double readSeconds = std::chrono::duration<double>(Steady::now() - start).count();
        done = true;
        deviceThread.join();
        adminThread.join();
        SSL_CTX_free(tlsClient);

        const double deviceP99 = percentile(deviceAnswers.millis, 0.99);
        const double deviceMax = percentile(deviceAnswers.millis, 1.0);
        const double adminP99 = percentile(adminAnswers.millis, 0.99);
        const double adminMax = percentile(adminAnswers.millis, 1.0);
        const bool failed = deviceAnswers.failures > 0 || adminAnswers.failures > 0 || readFailures > 0 ||
                            deviceAlone.failures > 0 || adminAlone.failures > 0;
        std::printf(
            "alone, the other device's %zu answers: p99 %.1f ms, max %.1f ms; the admin's %zu: p99 %.1f ms, "
            "max %.1f ms\n",
            deviceAlone.millis.size(), percentile(deviceAlone.millis, 0.99), percentile(deviceAlone.millis, 1.0),
            adminAlone.millis.size(), percentile(adminAlone.millis, 0.99), percentile(adminAlone.millis, 1.0));
        std::printf(
            "%d reads of %zu bytes over %d connections of one device in %.1f s (%.0f MB/s); beside them the other "
            "device's %zu answers: p50 %.1f ms, p99 %.1f ms, max %.1f ms; the admin's %zu: p50 %.1f ms, p99 %.1f ms, "
            "max %.1f ms; %ld failures\n",
            reads, kLargeBytes, readers, readSeconds, reads * (kLargeBytes / 1e6) / readSeconds,
            deviceAnswers.millis.size(), percentile(deviceAnswers.millis, 0.5), deviceP99, deviceMax,
            adminAnswers.millis.size(), percentile(adminAnswers.millis, 0.5), adminP99, adminMax,
            deviceAnswers.failures.load() + adminAnswers.failures.load() + readFailures.load() +
                deviceAlone.failures.load() + adminAlone.failures.load());
        std::printf("%s\n",
                    bench::goalLine({bench::atMost("device_max_ms", failed ? -1 : deviceMax, kGoalMaxMillis),
                                     bench::atMost("admin_max_ms", failed ? -1 : adminMax, kGoalMaxMillis),
                                     bench::noGoal("device_p99_ms", deviceP99), bench::noGoal("admin_p99_ms", adminP99),
                                     bench::noGoal("device_alone_max_ms", percentile(deviceAlone.millis, 1.0)),
                                     bench::noGoal("admin_alone_max_ms", percentile(adminAlone.millis, 1.0)),
                                     bench::noGoal("reads_MB_s", reads * (kLargeBytes / 1e6) / readSeconds)})
                        .c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "FairShareBench: %s\n", e.what());
        return 1;
    }
    return 0;
}
