// A run that prints 1 GiB of lines through the box next to the same command
// with its output thrown away: the box reads both pipes, cuts, cleans and
// keeps the lines in its bounded output while a client long-polls them, and
// must not slow the command down by more than 30 %. The box's resident
// memory must stay within what the output keeps, however much is printed.
//
// Two cases, each alternating with its own rounds of the peer: the shell
// service in this process, and the run as a user gets it, started over the
// admin socket of a real tolvand of this build and followed by a client
// that long-polls its lines as a card does (a second wait each, the lines
// decoded). The daemon's figure is the goal's and prints last.
//
// The command is `head -c 1G /dev/zero | tr '\0' a | fold -w 80` (13 million
// lines of 80 bytes), run with "-lc" by /bin/sh in the process and by the
// login shell through tolvand, as tolvand runs every command; the command
// into /dev/null runs by the same shell as the run it is set against. The
// two alternate round by round, at least five rounds each
// (TOLVAN_BENCH_ROUNDS), and the figure is the ratio of their medians: on a machine whose other processors are
// busy one run of either side alone varies by a third. The box's own
// processor time per run is shown beside it. TOLVAN_BENCH_MIB shrinks the
// output (1024 by default), e.g. under a profiler.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanDaemon/process/Spawn.h"
#include "TolvanDaemon/shell/ShellService.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/ChildServer.h"
#include "bench/support/HttpConnection.h"
#include "bench/support/IngestRounds.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

long mebibytes() {
    const char* text = std::getenv("TOLVAN_BENCH_MIB");
    const long value = text ? std::atol(text) : 0;
    return value > 0 ? value : 1024;
}

std::string command() {
    return "head -c " + std::to_string(mebibytes() * 1024 * 1024) + " /dev/zero | tr '\\0' a | fold -w 80";
}

// A "Vm...:" line of /proc/self/status, in KiB.
long statusKiB(const char* name) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::string(name).size());
    return -1;
}

// The peak resident size counts from here on.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Figures {
    bench::IngestRounds rounds;
    bench::IngestRounds cpu;      // the box's processor time per run, as `box`
    long residentGrowthKiB = -1;  // of the first box run, the box at its freshest
    std::int64_t lines = 0;
    bench::IngestRounds daemon;     // through tolvand, followed over its socket
    bench::IngestRounds daemonCpu;  // tolvand's processor time per run, as `box`
    std::int64_t daemonLines = 0;
    std::int64_t daemonPolls = 0;  // over every daemon run
    std::int64_t daemonPollBytes = 0;
};
Figures figures;

// One run through the box, followed as a card follows it: one long poll
// after the other. Answers its wall time in milliseconds.
double throughTheBox(ShellService& shell) {
    const long before = statusKiB("VmRSS:");
    resetPeakResident();
    const double cpu = bench::processCpuMillis();
    const auto start = Steady::now();
    const ShellRun run = shell.start({.root = "tmp", .command = command(), .timeout = 3600}, std::nullopt);
    ShellPoll poll;
    for (std::int64_t next = 0;;) {
        poll = shell.poll(run.status.id, next, 1000ms);
        next = poll.next;
        if (!poll.status.isRunning()) break;
    }
    const double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
    figures.cpu.box.push_back(bench::processCpuMillis() - cpu);
    shell.cancel(run.status.id);
    if (poll.status.state != ShellState::Exited || poll.status.exitCode != 0)
        throw std::runtime_error("the run ended as " + poll.status.summary());
    if (figures.residentGrowthKiB < 0) figures.residentGrowthKiB = statusKiB("VmHWM:") - before;
    figures.lines = poll.next;
    return ms;
}

// The same command by the same shell as the run it is set against, its
// output thrown away.
double toDevNull(const std::string& shell) {
    const auto start = Steady::now();
    Spawn::Result r = Spawn::run(shell, {"-lc", command() + " > /dev/null"}, {.pipeOutput = false});
    const std::optional<ExitStatus> exit = r.child->reap(true);
    const double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
    if (!exit || exit->code != 0 || exit->signalled) throw std::runtime_error("the command failed");
    return ms;
}

// The daemon of this build on a fresh data folder, with a file root "work"
// to run the command in, reached over its admin socket.
struct Daemon {
    bench::ScratchFolder scratch;
    std::filesystem::path socket = scratch.path() / "data" / "sock" / "tolvand.sock";
    std::unique_ptr<bench::ChildProcess> process;

    Daemon() {
        const auto tolvand = bench::findTolvand();
        if (!tolvand) throw std::runtime_error("no tolvand of this build");
        const std::uint16_t port = bench::freeLoopbackPort();
        std::filesystem::create_directories(scratch.path() / "work");
        process = std::make_unique<bench::ChildProcess>(
            std::vector<std::string>{tolvand->string(), "serve", "--host", "127.0.0.1", "--port", std::to_string(port),
                                     "--data", (scratch.path() / "data").string()},
            scratch.path() / "tolvand.log");
        bench::waitUntilServing(*process, port, "tolvand");
        // The admin socket comes up after TCP.
        for (int i = 0; i < 400 && !std::filesystem::exists(socket); ++i) std::this_thread::sleep_for(10ms);
        const std::string root = nlohmann::json{
            {"id", "work"},
            {"name", "work"},
            {"path", (scratch.path() / "work").string()},
            {"isRepo", false}}.dump();
        auto added = bench::HttpConnection::unix(socket).request("PUT", "/v1/files/roots/work", "", root);
        if (added.first != 200) throw std::runtime_error("the root was not added: " + added.second);
    }
};

// One run through the daemon, followed over its socket as a card follows it.
double throughTheDaemon(Daemon& daemon) {
    bench::HttpConnection client = bench::HttpConnection::unix(daemon.socket);
    const std::string pid = std::to_string(daemon.process->pid());
    const double cpu = bench::processCpuMillis(pid);
    const auto start = Steady::now();
    const std::string request = nlohmann::json{{"root", "work"}, {"command", command()}, {"timeout", 3600}}.dump();
    const auto started = client.request("POST", "/v1/shell/runs", "", request);
    if (started.first != 200) throw std::runtime_error("the run did not start: " + started.second);
    const ShellStatus status = decodeJson<ShellStatus>(started.second);
    const std::string target = "/v1/shell/runs/" + status.id.text();
    ShellPoll poll;
    for (std::int64_t next = 0;;) {
        const auto answer = client.request("GET", target + "?after=" + std::to_string(next) + "&wait=1000", "");
        if (answer.first != 200) throw std::runtime_error("a poll failed: " + answer.second);
        ++figures.daemonPolls;
        figures.daemonPollBytes += static_cast<std::int64_t>(answer.second.size());
        poll = decodeJson<ShellPoll>(answer.second);
        next = poll.next;
        if (!poll.status.isRunning()) break;
    }
    const double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
    figures.daemonCpu.box.push_back(bench::processCpuMillis(pid) - cpu);
    if (poll.status.state != ShellState::Exited || poll.status.exitCode != 0)
        throw std::runtime_error("the run ended as " + poll.status.summary());
    figures.daemonLines = poll.next;
    return ms;
}

void BM_BoxAndDevNull(benchmark::State& state) {
    ShellService shell(std::nullopt, SystemClock::shared(), {}, ShellService::Options{.shell = "/bin/sh"});
    shell.setRootLookup([](const std::string&) { return std::filesystem::temp_directory_path(); });
    for (auto _ : state) {
        try {
            figures.rounds = bench::alternateRounds(
                bench::ingestRoundCount(), [&] { return throughTheBox(shell); }, [] { return toDevNull("/bin/sh"); });
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.SetIterationTime(figures.rounds.boxMedian() / 1000.0);
    }
    state.counters["lines"] = static_cast<double>(figures.lines);
    state.counters["rss_growth_KiB"] = static_cast<double>(figures.residentGrowthKiB);
    state.counters["box_cpu_ms"] = figures.cpu.boxMedian();
}
BENCHMARK(BM_BoxAndDevNull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_DaemonFollowedAndDevNull(benchmark::State& state) {
    for (auto _ : state) {
        try {
            Daemon daemon;
            // The daemon runs commands by the login shell of this
            // environment, which it inherits; a login shell's profile may
            // take a tenth of a second before the command starts, on both
            // sides alike.
            const std::string login = ShellService::loginShell();
            figures.daemon = bench::alternateRounds(
                bench::ingestRoundCount(), [&] { return throughTheDaemon(daemon); }, [&] { return toDevNull(login); });
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.SetIterationTime(figures.daemon.boxMedian() / 1000.0);
    }
    state.counters["lines"] = static_cast<double>(figures.daemonLines);
    state.counters["daemon_cpu_ms"] = figures.daemonCpu.boxMedian();
    const auto runs = static_cast<double>(std::max<std::size_t>(figures.daemon.box.size(), 1));
    state.counters["polls_per_run"] = static_cast<double>(figures.daemonPolls) / runs;
    state.counters["poll_KiB"] =
        static_cast<double>(figures.daemonPollBytes) / 1024.0 / std::max<double>(1.0, figures.daemonPolls);
}
BENCHMARK(BM_DaemonFollowedAndDevNull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using tolvan::figures;
        // The output keeps at most 160 KiB of text (32 KiB head, 128 KiB
        // tail); with the lines' own bookkeeping, the dropped lines storage
        // holds until it compacts, one 1 MiB read batch and its lines in
        // flight, the poll's copy of them and the job thread's stack, the
        // box stays within a few MiB, however much the command prints.
        const long boundKiB = 8 * 1024;
        const double ratio = figures.rounds.ratio();
        const double daemonRatio = figures.daemon.ratio();
        char line[2048];
        std::snprintf(
            line, sizeof line,
            "in process: ratio %.2f (%s; box processor time %.0f ms; %ld MiB in %lld lines), "
            "resident growth %ld KiB (bound %ld KiB, output text kept at most %lld KiB); "
            "through tolvand by %s, followed: ratio %.2f (%s; tolvand processor time %.0f ms; %lld lines; limit 1.30)",
            ratio, figures.rounds.describe("/dev/null").c_str(), figures.cpu.boxMedian(), tolvan::mebibytes(),
            static_cast<long long>(figures.lines), figures.residentGrowthKiB, boundKiB,
            static_cast<long long>((tolvan::ShellOutput::kHeadLimit + tolvan::ShellOutput::kTailLimit) / 1024),
            tolvan::ShellService::loginShell().c_str(), daemonRatio, figures.daemon.describe("/dev/null").c_str(),
            figures.daemonCpu.boxMedian(), static_cast<long long>(figures.daemonLines));
        using namespace tolvan::bench;
        return withGoals(line,
                         {atMost("resident_growth_KiB", static_cast<double>(figures.residentGrowthKiB),
                                 static_cast<double>(boundKiB)),
                          atMost("box_over_dev_null", ratio, 1.30), atMost("daemon_over_dev_null", daemonRatio, 1.30)});
    });
}
