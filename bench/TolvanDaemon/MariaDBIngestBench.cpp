// Reading large results from a real MariaDB server: rows go through the MySQL
// session and its event stream into the result buffer at the box's default
// limits, against the mariadb command-line client printing the same query in
// batch mode into /dev/null, on the same server in the same run; rounds
// alternate the two. Two figures: 1,000,000 rows x 5 columns (a result that
// fits the default 100 MiB per result), and rows per second at 10 columns
// (500,000 rows). The server writing the 5-column rows as text is the floor
// no client goes below: SELECT ... INTO OUTFILE into a fresh file in the
// server's temporary folder runs in the same rounds (or, where the server
// does not allow it, the server's CPU time during a box run stands in), and
// the goal is the box's time over that floor.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <mysql.h>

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
double serverPeerMs = -1;  // the same for one run of the client

// The server's floor: the query written by the server itself INTO OUTFILE,
// a fresh file in its temporary folder each time, over a connection of the
// user with every right. `time` answers nothing when the server refuses it.
class OutfileFloor {
public:
    explicit OutfileFloor(const MariaDBServer& server) : conn_(mysql_init(nullptr)) {
        if (!mysql_real_connect(conn_, "127.0.0.1", MariaDBServer::kPowerUser, MariaDBServer::kPowerPassword,
                                MariaDBServer::kDatabase, static_cast<unsigned>(server.port()), nullptr, 0))
            throw std::runtime_error(std::string("the floor's connection failed: ") + mysql_error(conn_));
        if (mysql_query(conn_, "select @@tmpdir") == 0) {
            if (MYSQL_RES* result = mysql_store_result(conn_)) {
                if (MYSQL_ROW row = mysql_fetch_row(result); row && row[0]) dir_ = row[0];
                mysql_free_result(result);
            }
        }
        if (dir_.empty()) refusal_ = "the server named no temporary folder";
    }
    ~OutfileFloor() { mysql_close(conn_); }
    OutfileFloor(const OutfileFloor&) = delete;
    OutfileFloor& operator=(const OutfileFloor&) = delete;

    std::optional<double> time(const std::string& query) {
        if (!refusal_.empty()) return std::nullopt;
        // The temporary folder is the test server's own; the name is ours.
        const std::filesystem::path file =
            std::filesystem::path(dir_) / ("tolvan-floor-" + std::to_string(++files_) + ".tsv");
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        const std::string sql = query + " into outfile '" + file.string() + "'";
        const auto started = std::chrono::steady_clock::now();
        const int rc = mysql_query(conn_, sql.c_str());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        std::filesystem::remove(file, ignored);
        if (rc != 0) {
            refusal_ = mysql_error(conn_);
            return std::nullopt;
        }
        return ms;
    }
    const std::string& refusal() const { return refusal_; }

private:
    MYSQL* conn_;
    std::string dir_;
    std::string refusal_;
    int files_ = 0;
};

std::string floorName = "INTO OUTFILE";

double timeClient(const MariaDBServer& server, const std::string& query) {
    return bench::timeCommandToNull({"mariadb", "--no-defaults", "-h127.0.0.1", "-P" + std::to_string(server.port()),
                                     std::string("-u") + MariaDBServer::kAppUser,
                                     std::string("-p") + MariaDBServer::kAppPassword, MariaDBServer::kDatabase, "-B",
                                     "-e", query});
}

bench::IngestFigure measure(const MariaDBServer& server, DBSession& session, const std::string& query,
                            std::int64_t rows, OutfileFloor* floor = nullptr) {
    std::function<double()> floorRun;
    if (floor) {
        floorRun = [&, floor] {
            if (const auto ms = floor->time(query)) return *ms;
            // Not allowed here: the server's CPU time while it serves the
            // box the same rows is its own share of the work.
            floorName = "server CPU time (INTO OUTFILE refused: " + floor->refusal() + ")";
            const std::string pid = std::to_string(server.pid());
            const double before = bench::processCpuMillis(pid);
            bench::ingestIntoBuffer(session, query);
            return bench::processCpuMillis(pid) - before;
        };
    }
    return bench::measureIngest(
        session, query, rows, [&] { return timeClient(server, query); }, floorRun);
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
    OutfileFloor floor(*server);
    for (auto _ : state) {
        narrow = measure(*server, *session, kNarrowQuery, kRows, &floor);
        wide = measure(*server, *session, kWideQuery, kWideRows);
        // How much of a box run the server's own work takes.
        const double before = bench::processCpuMillis(std::to_string(server->pid()));
        serverRunMs = bench::ingestIntoBuffer(*session, kNarrowQuery).ms;
        serverMs = bench::processCpuMillis(std::to_string(server->pid())) - before;
        const double beforePeer = bench::processCpuMillis(std::to_string(server->pid()));
        timeClient(*server, kNarrowQuery);
        serverPeerMs = bench::processCpuMillis(std::to_string(server->pid())) - beforePeer;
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
        std::printf(
            "server: mariadbd worked %.0f ms of CPU in a 5-column box run of %.0f ms, %.0f ms in a run of "
            "mariadb -B\n",
            serverMs, serverRunMs, serverPeerMs);
        return bench::ingestFloorLines(narrow, "mariadb", floorName, 1.15);
    });
}
