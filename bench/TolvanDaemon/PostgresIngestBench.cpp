// Reading large results from PostgreSQL: rows go through the Postgres session
// and its event stream into the result buffer at the box's default limits,
// against psql printing the same query unaligned into /dev/null, both on the
// same throwaway server in the same run; rounds alternate the two. Two
// figures: 1,000,000 rows x 5 columns (a result that fits the default 100 MiB
// per result), and rows per second at 10 columns (500,000 rows). The server
// writing the 5-column rows as text is the floor no client goes below: its
// own COPY (query) TO STDOUT, read and thrown away by libpq, runs in the same
// rounds, and the goal is the box's time over that floor.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <libpq-fe.h>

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

bench::IngestFigure narrow;
bench::IngestFigure wide;
std::string failure;
double serverMs = -1;  // the server process's CPU time for one 5-column box run
double serverRunMs = -1;

// How much of a box run the server's own work takes: its backend's CPU time
// over one run, against the run's wall time.
void measureServer(DBSession& session) {
    const auto [result, stats] = session.fetch("select pg_backend_pid()::text", {}, std::chrono::seconds(10));
    if (result.rows.empty() || !result.rows[0][0]) return;
    const std::string pid = *result.rows[0][0];
    const double before = bench::processCpuMillis(pid);
    serverRunMs = bench::ingestIntoBuffer(session, narrowQuery()).ms;
    serverMs = bench::processCpuMillis(pid) - before;
}

// The server's floor: COPY (query) TO STDOUT over one libpq connection,
// every row read and thrown away; its time in milliseconds.
class CopyFloor {
public:
    explicit CopyFloor(const testing::PostgresServer& pg) {
        const std::string port = std::to_string(pg.port());
        const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
        const char* values[] = {pg.host().c_str(),     port.c_str(), pg.superuser().c_str(),
                                pg.password().c_str(), "postgres",   nullptr};
        conn_ = PQconnectdbParams(keys, values, 0);
        if (PQstatus(conn_) != CONNECTION_OK)
            throw std::runtime_error(std::string("the floor's connection failed: ") + PQerrorMessage(conn_));
    }
    ~CopyFloor() { PQfinish(conn_); }
    CopyFloor(const CopyFloor&) = delete;
    CopyFloor& operator=(const CopyFloor&) = delete;

    double time(const std::string& query) {
        const auto started = std::chrono::steady_clock::now();
        PGresult* begun = PQexec(conn_, ("copy (" + query + ") to stdout").c_str());
        const bool copying = PQresultStatus(begun) == PGRES_COPY_OUT;
        PQclear(begun);
        if (!copying) throw std::runtime_error(std::string("copy did not start: ") + PQerrorMessage(conn_));
        char* row = nullptr;
        int length = 0;
        while ((length = PQgetCopyData(conn_, &row, 0)) > 0) PQfreemem(row);
        bool failed = length != -1;
        while (PGresult* end = PQgetResult(conn_)) {
            failed = failed || PQresultStatus(end) != PGRES_COMMAND_OK;
            PQclear(end);
        }
        if (failed) throw std::runtime_error(std::string("copy failed: ") + PQerrorMessage(conn_));
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }

private:
    PGconn* conn_ = nullptr;
};

bench::IngestFigure measure(testing::PostgresServer& pg, DBSession& session, const std::string& query,
                            std::int64_t rows, CopyFloor* floor = nullptr) {
    std::function<double()> floorRun;
    if (floor) floorRun = [floor, &query] { return floor->time(query); };
    return bench::measureIngest(
        session, query, rows,
        [&] {
            return bench::timeCommandToNull({"psql", "-X", "-At", "-h", pg.host(), "-p", std::to_string(pg.port()),
                                             "-U", pg.superuser(), "-d", "postgres", "-c", query});
        },
        floorRun);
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
    auto session = standardDBDrivers().driver(DBKind::postgres())->open(pg->superTarget());
    CopyFloor floor(*pg);
    for (auto _ : state) {
        narrow = measure(*pg, *session, narrowQuery(), kRows, &floor);
        wide = measure(*pg, *session, wideQuery(), kWideRows);
        measureServer(*session);
        state.SetIterationTime(narrow.rounds.boxMedian() / 1000.0);
    }
    session->close();
    if (!narrow.whole || !wide.whole) state.SkipWithError("a result was not buffered whole");
}
BENCHMARK(BM_Ingest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using namespace tolvan;
        if (!failure.empty()) return "skipped: " + failure;
        bench::printIngestFigures(narrow, wide, kWideRows, "psql -At", "psql");
        std::printf("server: its backend worked %.0f ms of CPU in a 5-column box run of %.0f ms\n", serverMs,
                    serverRunMs);
        return bench::ingestFloorLines(narrow, "psql", "COPY TO STDOUT", 1.15);
    });
}
