// Reading large results from a real MariaDB server: rows go through the MySQL
// session and its event stream into the result buffer at the box's default
// limits, against the mariadb command-line client printing the same query in
// batch mode into /dev/null, on the same server in the same run; rounds
// alternate the two. Two figures: 1,000,000 rows x 5 columns (a result that
// fits the default 100 MiB per result), and rows per second at 10 columns
// (500,000 rows). The last line is the 5-column ratio box / mariadb.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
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
double cpuMillis(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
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

Figure measure(const MariaDBServer& server, DBSession& session, const std::string& query, std::int64_t rows) {
    Figure figure;
    figure.rounds = bench::alternateRounds(
        bench::ingestRoundCount(),
        [&] {
            const bench::BoxIngest run = bench::ingestIntoBuffer(session, query);
            if (!run.complete || run.rows != rows || run.lastFirstCell != std::to_string(rows)) figure.whole = false;
            return run.ms;
        },
        [&] {
            return bench::timeCommandToNull({"mariadb", "--no-defaults", "-h127.0.0.1",
                                             "-P" + std::to_string(server.port()),
                                             std::string("-u") + MariaDBServer::kAppUser,
                                             std::string("-p") + MariaDBServer::kAppPassword,
                                             MariaDBServer::kDatabase, "-B", "-e", query});
        });
    return figure;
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
        const double before = cpuMillis(server->pid());
        serverRunMs = bench::ingestIntoBuffer(*session, kNarrowQuery).ms;
        serverMs = cpuMillis(server->pid()) - before;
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
        std::printf("1,000,000 rows x 5 columns: %s; result %s\n", narrow.rounds.describe("mariadb -B").c_str(),
                    narrow.whole ? "complete" : "NOT complete");
        std::printf("500,000 rows x 10 columns: %s; result %s\n", wide.rounds.describe("mariadb -B").c_str(),
                    wide.whole ? "complete" : "NOT complete");
        std::printf("10 columns: box %.0f rows/s, mariadb -B %.0f rows/s, ratio box/mariadb %.2f\n",
                    perSecond(kWideRows, wide.rounds.boxMedian()), perSecond(kWideRows, wide.rounds.peerMedian()),
                    wide.rounds.ratio());
        std::printf("server: mariadbd worked %.0f ms of CPU in a 5-column box run of %.0f ms\n", serverMs,
                    serverRunMs);
        char line[160];
        std::snprintf(line, sizeof line, "ratio box/mariadb %.2f (1,000,000 rows x 5 columns, goal at most 0.5)",
                      narrow.rounds.ratio());
        return std::string(line);
    });
}
