// Reading a large result from PostgreSQL: 1,000,000 rows of 10 columns go
// through the Postgres session and its event stream into the result buffer,
// against psql printing the same query unaligned into /dev/null, both on the
// same throwaway server in the same run. The last line is the ratio of the
// two (goal at most 1.2).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "TolvanDaemon/database/DBDrivers.h"
#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/database/ResultBuffer.h"
#include "bench/support/BenchSummary.h"
#include "tests/support/PostgresServer.h"

extern char** environ;

namespace tolvan {
namespace {

constexpr std::int64_t kRows = 1'000'000;

const std::string kQuery =
    "select g, g + 1, g * 2, 'row ' || g, g % 97, g::text || '@example.org', (g % 1000)::numeric / 10, "
    "g % 2 = 0, date '2024-01-01' + g % 365, case when g % 7 = 0 then null else 'note ' || (g % 1000) end "
    "from generate_series(1, " +
    std::to_string(kRows) + ") g";

using Clock = std::chrono::steady_clock;

std::vector<double> boxMillis;
std::vector<double> psqlMillis;
std::string failure;

testing::PostgresServer* server() {
    testing::PostgresServer* s = testing::PostgresServer::shared();
    if (s == nullptr && failure.empty()) failure = testing::PostgresServer::unavailableReason();
    return s;
}

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_BoxIngest(benchmark::State& state) {
    testing::PostgresServer* pg = server();
    if (!pg) {
        state.SkipWithError(failure.c_str());
        return;
    }
    auto session = DBDrivers::standard().driver(DBKind::postgres())->open(pg->superTarget());
    for (auto _ : state) {
        ResultBuffer::Limits limits = ResultBuffer::Limits::fromEnvironment();
        limits.maxBytesPerResult = limits.budget;
        ResultBuffer buffer(limits);
        auto ended = std::make_shared<std::promise<void>>();
        auto done = ended->get_future();
        const auto started = Clock::now();
        const Uuid id = buffer.start(session->run(kQuery, {}, std::nullopt, DBSession::kDefaultChunkSize,
                                                  std::chrono::seconds(600), QueryMode::readOnly(), std::nullopt),
                                     [ended] { ended->set_value(); });
        done.wait();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        const ResultPage page = buffer.page(id, 0, 0, std::chrono::milliseconds(0));
        if (!page.state.complete() || page.bufferedRows != kRows) state.SkipWithError("the result was not buffered whole");
        boxMillis.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    session->close();
}
BENCHMARK(BM_BoxIngest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int runPsql(const testing::PostgresServer& pg) {
    std::vector<std::string> argv{"psql", "-X", "-At", "-h", pg.host(), "-p", std::to_string(pg.port()),
                                  "-U", pg.superuser(), "-d", "postgres", "-c", kQuery};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "psql", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_Psql(benchmark::State& state) {
    testing::PostgresServer* pg = server();
    if (!pg) {
        state.SkipWithError(failure.c_str());
        return;
    }
    ::setenv("PGPASSWORD", pg->password().c_str(), 1);
    for (auto _ : state) {
        const auto started = Clock::now();
        const int rc = runPsql(*pg);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (rc != 0) state.SkipWithError("psql failed");
        psqlMillis.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_Psql)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using namespace tolvan;
        if (!failure.empty()) return "skipped: " + failure;
        const double box = median(boxMillis);
        const double psql = median(psqlMillis);
        char line[240];
        std::snprintf(line, sizeof line,
                      "box/psql %.2f (box %.0f ms, psql -At %.0f ms; 1,000,000 rows x 10 columns from PostgreSQL), "
                      "goal at most 1.2",
                      psql > 0 ? box / psql : -1.0, box, psql);
        return std::string(line);
    });
}
