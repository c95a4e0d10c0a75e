// Reading large results from a real MariaDB server: rows go through the MySQL
// session and its event stream into the result buffer at the box's default
// limits, against the mariadb command-line client printing the same query in
// batch mode into /dev/null, on the same server in the same run; rounds
// alternate the two. Two figures: 1,000,000 rows x 5 columns (a result that
// fits the default 100 MiB per result), and rows per second at 10 columns
// (500,000 rows). The last line is the 5-column ratio box / mariadb.


#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TolvanDaemon/drivers/MySQLSession.h"
#include "bench/TolvanDaemon/IngestBox.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/IngestRounds.h"
#include "tests/support/MariaDBServer.h"

namespace tolvan {
namespace {

using testing::MariaDBServer;

constexpr std::int64_t kRows = 1'000'000;
constexpr std::int64_t kWideRows = 500'000;

const std::string kNarrowQuery =
    "select seq, concat('name ', seq), date_add('2024-01-01', interval seq % 1000 day), "
    "if(seq % 7 = 0, null, concat('C', seq % 9973)), concat('user', seq % 100, '@example.org') "
    "from seq_1_to_1000000";

const std::string kWideQuery =
    "select seq, seq * 2, concat('name ', seq), seq / 7, date_add('2024-01-01', interval seq % 1000 day), "
    "seq % 2 = 0, if(seq % 7 = 0, null, concat('C', seq % 9973)), seq * 7919 % 100000, "
    "concat('user', seq % 100, '@example.org'), seq % 42 from seq_1_to_500000";

bench::IngestFigure narrow;
bench::IngestFigure wide;
std::string failure;
double serverMs = -1;  // the server process's CPU time for one 5-column box run
double serverRunMs = -1;

bench::IngestFigure measure(const MariaDBServer& server, DBSession& session, const std::string& query,
                            std::int64_t rows) {
    return bench::measureIngest(session, query, rows, [&] {
        return bench::timeCommandToNull({"mariadb", "--no-defaults", "-h127.0.0.1", "-P" + std::to_string(server.port()),
                                         std::string("-u") + MariaDBServer::kAppUser,
                                         std::string("-p") + MariaDBServer::kAppPassword, MariaDBServer::kDatabase,
                                         "-B", "-e", query});
    });
}

void BM_Ingest(benchmark::State& state) {
    if (auto reason = MariaDBServer::unavailable()) {
        failure = *reason;
        state.SkipWithError(failure.c_str());
        return;
    }
    MariaDBServer* server = MariaDBServer::shared();
    MySQLConfig config;
    config.host = "127.0.0.1";
    config.port = server->port();
    config.database = MariaDBServer::kDatabase;
    config.user = MariaDBServer::kAppUser;
    config.password = MariaDBServer::kAppPassword;
    config.sslmode = "disable";
    // Opening the session is part of a query's cost only once per pool.
    auto session = MySQLSession::open(config, SQLDialect::mariadb);
    for (auto _ : state) {
        narrow = measure(*server, *session, kNarrowQuery, kRows);
        wide = measure(*server, *session, kWideQuery, kWideRows);
        // How much of a box run the server's own work takes.
        const double before = bench::processCpuMillis(std::to_string(server->pid()));
        serverRunMs = bench::ingestIntoBuffer(*session, kNarrowQuery).ms;
        serverMs = bench::processCpuMillis(std::to_string(server->pid())) - before;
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
        bench::printIngestFigures(narrow, wide, kWideRows, "mariadb -B", "mariadb");
        std::printf("server: mariadbd worked %.0f ms of CPU in a 5-column box run of %.0f ms\n", serverMs,
                    serverRunMs);
        return bench::ingestRatioLine(narrow, "mariadb", 0.5);
    });
}
