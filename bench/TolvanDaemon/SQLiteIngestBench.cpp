// A query of 1,000,000 rows x 10 columns from a SQLite file, taken the way
// the box takes every query: a SQLite session runs it into the event stream
// and the result buffer stores the rows. The peer is SQLite's own shell
// writing the same query as CSV to /dev/null, timed in the same run on the
// same file. The last line is the ratio box / sqlite3.

#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TolvanDaemon/database/ResultBuffer.h"
#include "TolvanDaemon/drivers/SQLiteSession.h"
#include "bench/support/BenchSummary.h"

extern char** environ;

namespace tolvan {
namespace {

constexpr std::int64_t kRows = 1'000'000;
constexpr const char* kQuery = "select * from customers";

// Ten columns as a customers table holds them: integers, names, amounts,
// dates, flags, codes with NULLs, e-mail addresses and notes.
constexpr const char* kFill = R"sql(
create table customers (
  id integer primary key, name text, balance real, since text, active integer,
  code text, score integer, email text, region integer, note text);
begin;
with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000000)
insert into customers
select i,
       'customer ' || (i % 5000),
       (i % 997) + (i % 90) / 100.0,
       '2024-' || (10 + i % 3) || '-' || (10 + i % 19),
       i % 2,
       case when i % 7 = 0 then null else 'C' || (i % 9973) end,
       (i * 7919) % 100000,
       'user' || (i % 3001) || '@example.org',
       i % 42,
       case when i % 11 = 0 then null else 'note ' || (i % 1000) end
from n;
commit;
)sql";

struct Fixture {
    std::filesystem::path folder;
    std::string file;

    Fixture() {
        char name[] = "/tmp/tolvan-sqlite-ingest-XXXXXX";
        if (::mkdtemp(name) == nullptr) throw std::runtime_error("no temporary folder");
        folder = name;
        file = (folder / "customers.db").string();
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create the file");
        char* message = nullptr;
        const int rc = sqlite3_exec(db, kFill, nullptr, nullptr, &message);
        const std::string text = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        if (rc != SQLITE_OK) throw std::runtime_error("cannot fill the file: " + text);
    }
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

std::vector<double> boxMillis;
std::vector<double> shellMillis;
bool allComplete = true;

double elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// One run through the session into a fresh buffer, until the result ended.
// Opening the session is part of a query's cost only once per pool, so it
// stays outside the timing.
double boxRun(const std::string& file) {
    ResultBuffer::Limits limits = ResultBuffer::Limits::fromEnvironment();
    limits.maxBytesPerResult = limits.budget;  // one wide result may use the whole budget
    ResultBuffer buffer(limits);
    auto session = SQLiteSession::open(file, true);
    auto ended = std::make_shared<std::promise<void>>();
    auto done = ended->get_future();
    const auto started = std::chrono::steady_clock::now();
    const Uuid id =
        buffer.start(session->run(kQuery, {}, std::nullopt, DBSession::kDefaultChunkSize, std::chrono::seconds(600),
                                  QueryMode::readOnly(), std::nullopt),
                     [ended] { ended->set_value(); });
    done.wait();
    const double ms = elapsedMs(started);
    const ResultPage page = buffer.page(id, kRows - 1, 1, std::chrono::milliseconds(0));
    if (!page.state.complete() || page.state.complete()->truncated || page.bufferedRows != kRows ||
        page.rows.size() != 1 || page.rows.front()[0] != std::to_string(kRows))
        allComplete = false;
    session->close();
    return ms;
}

// sqlite3 -csv <file> "<query>" > /dev/null
double shellRun(const std::string& file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "sqlite3", csv = "-csv", path = file, query = kQuery;
    char* argv[] = {program.data(), csv.data(), path.data(), query.data(), nullptr};
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start sqlite3");
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double ms = elapsedMs(started);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("sqlite3 failed");
    return ms;
}

void BM_BoxIngest(benchmark::State& state) {
    const std::string& file = fixture().file;
    for (auto _ : state) {
        const double ms = boxRun(file);
        boxMillis.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    if (!allComplete) state.SkipWithError("the result was not buffered whole");
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void BM_Sqlite3Csv(benchmark::State& state) {
    const std::string& file = fixture().file;
    for (auto _ : state) {
        const double ms = shellRun(file);
        shellMillis.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

// Interleaved so both sides see the same page cache and machine load.
BENCHMARK(BM_Sqlite3Csv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_BoxIngest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Sqlite3Csv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_BoxIngest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using namespace tolvan;
        const double box = median(boxMillis);
        const double shell = median(shellMillis);
        std::printf("box %.0f ms, sqlite3 -csv %.0f ms (medians; 1,000,000 rows x 10 columns); result %s\n", box,
                    shell, allComplete ? "complete" : "NOT complete");
        char line[160];
        std::snprintf(line, sizeof line, "ratio box/sqlite3 %.2f (goal at most 1.5)", shell > 0 ? box / shell : -1.0);
        return std::string(line);
    });
}
