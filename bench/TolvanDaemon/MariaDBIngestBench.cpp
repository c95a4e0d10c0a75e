// A million rows of ten columns from a real MariaDB server into the result
// buffer through the MySQL session, against the mariadb command-line client
// printing the same query's result to /dev/null, in the same run on the same
// server. The last line is the ratio of the two times (goal: at most 1.2).

#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "TolvanDaemon/drivers/MySQLSession.h"
#include "TolvanDaemon/database/ResultBuffer.h"
#include "bench/support/BenchSummary.h"
#include "tests/support/MariaDBServer.h"

namespace tolvan {
namespace {

using testing::MariaDBServer;

constexpr std::int64_t kRows = 1'000'000;
constexpr std::int64_t kChunk = 500;

const std::string kQuery =
    "select seq, seq * 2, concat('name ', seq), seq / 7, date_add('2024-01-01', interval seq % 1000 day), "
    "seq % 2 = 0, if(seq % 7 = 0, null, concat('C', seq % 9973)), seq * 7919 % 100000, "
    "concat('user', seq % 100, '@example.org'), seq % 42 from seq_1_to_1000000";

MariaDBServer* server() {
    static MariaDBServer* instance = MariaDBServer::shared();
    return instance;
}

double boxMillis = -1;
double clientMillis = -1;

void BM_Box(benchmark::State& state) {
    if (!server()) {
        state.SkipWithError("no MariaDB server installed");
        return;
    }
    MySQLConfig config;
    config.host = "127.0.0.1";
    config.port = server()->port();
    config.database = MariaDBServer::kDatabase;
    config.user = MariaDBServer::kAppUser;
    config.password = MariaDBServer::kAppPassword;
    config.sslmode = "disable";
    auto session = MySQLSession::open(config, SQLDialect::mariadb);
    ResultBuffer::Limits limits = ResultBuffer::Limits::fromEnvironment();
    limits.maxBytesPerResult = limits.budget;
    for (auto _ : state) {
        ResultBuffer buffer(limits);
        auto ended = std::make_shared<std::promise<void>>();
        auto done = ended->get_future();
        const auto started = std::chrono::steady_clock::now();
        const Uuid id = buffer.start(session->run(kQuery, {}, std::nullopt, kChunk, std::chrono::seconds(600),
                                                  QueryMode::readOnly(), std::nullopt),
                                     [ended] { ended->set_value(); });
        done.wait();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        const ResultPage first = buffer.page(id, 0, 0, std::chrono::milliseconds(0));
        if (first.bufferedRows != kRows) state.SkipWithError("the result was not buffered whole");
        boxMillis = boxMillis < 0 ? ms : std::min(boxMillis, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    session->close();
}
BENCHMARK(BM_Box)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_MariaDBClient(benchmark::State& state) {
    if (!server()) {
        state.SkipWithError("no MariaDB server installed");
        return;
    }
    const std::vector<std::string> argv = {"/usr/bin/mariadb",
                                           "--no-defaults",
                                           "-h127.0.0.1",
                                           "-P" + std::to_string(server()->port()),
                                           std::string("-u") + MariaDBServer::kAppUser,
                                           std::string("-p") + MariaDBServer::kAppPassword,
                                           MariaDBServer::kDatabase,
                                           "-B",
                                           "-e",
                                           kQuery};
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the mariadb client failed");
        clientMillis = clientMillis < 0 ? ms : std::min(clientMillis, ms);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_MariaDBClient)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using namespace tolvan;
        char line[200];
        std::snprintf(line, sizeof line,
                      "ratio box/mariadb %.2f (box %.0f ms, mariadb -B %.0f ms; 1,000,000 rows x 10 columns), goal "
                      "1.2",
                      clientMillis > 0 ? boxMillis / clientMillis : -1.0, boxMillis, clientMillis);
        return std::string(line);
    });
}
