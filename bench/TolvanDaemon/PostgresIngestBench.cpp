// Reading large results from PostgreSQL: rows go through the Postgres session
// and its event stream into the result buffer at the box's default limits,
// against psql printing the same query unaligned into /dev/null, both on the
// same throwaway server in the same run; rounds alternate the two. Two
// figures: 1,000,000 rows x 5 columns (a result that fits the default 100 MiB
// per result), and rows per second at 10 columns (500,000 rows). The last
// line is the 5-column ratio box / psql.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TolvanDaemon/database/DBDrivers.h"
#include "bench/TolvanDaemon/IngestBox.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/IngestRounds.h"
#include "tests/support/PostgresServer.h"

namespace tolvan {
namespace {

constexpr std::int64_t kRows = 1'000'000;
constexpr std::int64_t kWideRows = 500'000;

std::string narrowQuery() {
    return "select g, 'row ' || g, (g % 1000)::numeric / 10, date '2024-01-01' + g % 365, "
           "case when g % 7 = 0 then null else 'note ' || (g % 1000) end from generate_series(1, " +
           std::to_string(kRows) + ") g";
}

std::string wideQuery() {
    return "select g, g + 1, g * 2, 'row ' || g, g % 97, g::text || '@example.org', (g % 1000)::numeric / 10, "
           "g % 2 = 0, date '2024-01-01' + g % 365, case when g % 7 = 0 then null else 'note ' || (g % 1000) end "
           "from generate_series(1, " +
           std::to_string(kWideRows) + ") g";
}

struct Figure {
    bench::IngestRounds rounds;
    bool whole = true;
};

Figure narrow;
Figure wide;
std::string failure;
double serverMs = -1;  // the server process's CPU time for one 5-column box run
double serverRunMs = -1;

// User and system CPU time of a process so far, in milliseconds.
double cpuMillis(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atof(field.c_str());
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// How much of a box run the server's own work takes: its backend's CPU time
// over one run, against the run's wall time.
void measureServer(DBSession& session) {
    const auto [result, stats] = session.fetch("select pg_backend_pid()::text", {}, std::chrono::seconds(10));
    if (result.rows.empty() || !result.rows[0][0]) return;
    const std::string pid = *result.rows[0][0];
    const double before = cpuMillis(pid);
    serverRunMs = bench::ingestIntoBuffer(session, narrowQuery()).ms;
    serverMs = cpuMillis(pid) - before;
}

Figure measure(testing::PostgresServer& pg, DBSession& session, const std::string& query, std::int64_t rows) {
    Figure figure;
    figure.rounds = bench::alternateRounds(
        bench::ingestRoundCount(),
        [&] {
            const bench::BoxIngest run = bench::ingestIntoBuffer(session, query);
            if (!run.complete || run.rows != rows || run.lastFirstCell != std::to_string(rows)) figure.whole = false;
            return run.ms;
        },
        [&] {
            return bench::timeCommandToNull({"psql", "-X", "-At", "-h", pg.host(), "-p", std::to_string(pg.port()),
                                             "-U", pg.superuser(), "-d", "postgres", "-c", query});
        });
    return figure;
}

void BM_Ingest(benchmark::State& state) {
    testing::PostgresServer* pg = testing::PostgresServer::shared();
    if (!pg) {
        failure = testing::PostgresServer::unavailableReason();
        state.SkipWithError(failure.c_str());
        return;
    }
    ::setenv("PGPASSWORD", pg->password().c_str(), 1);
    // Opening the session is part of a query's cost only once per pool.
    auto session = DBDrivers::standard().driver(DBKind::postgres())->open(pg->superTarget());
    for (auto _ : state) {
        narrow = measure(*pg, *session, narrowQuery(), kRows);
        wide = measure(*pg, *session, wideQuery(), kWideRows);
        measureServer(*session);
        state.SetIterationTime(narrow.rounds.boxMedian() / 1000.0);
    }
    session->close();
    if (!narrow.whole || !wide.whole) state.SkipWithError("a result was not buffered whole");
}
BENCHMARK(BM_Ingest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

double perSecond(std::int64_t rows, double ms) { return ms > 0 ? static_cast<double>(rows) * 1000.0 / ms : -1; }

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using namespace tolvan;
        if (!failure.empty()) return "skipped: " + failure;
        std::printf("1,000,000 rows x 5 columns: %s; result %s\n", narrow.rounds.describe("psql -At").c_str(),
                    narrow.whole ? "complete" : "NOT complete");
        std::printf("500,000 rows x 10 columns: %s; result %s\n", wide.rounds.describe("psql -At").c_str(),
                    wide.whole ? "complete" : "NOT complete");
        std::printf("10 columns: box %.0f rows/s, psql -At %.0f rows/s, ratio box/psql %.2f\n",
                    perSecond(kWideRows, wide.rounds.boxMedian()), perSecond(kWideRows, wide.rounds.peerMedian()),
                    wide.rounds.ratio());
        std::printf("server: its backend worked %.0f ms of CPU in a 5-column box run of %.0f ms\n", serverMs,
                    serverRunMs);
        char line[160];
        std::snprintf(line, sizeof line, "ratio box/psql %.2f (1,000,000 rows x 5 columns, goal at most 0.5)",
                      narrow.rounds.ratio());
        return std::string(line);
    });
}
