// Queries of a SQLite file taken the way the box takes every query: a SQLite
// session runs it into the event stream and the result buffer stores the rows,
// at the box's default limits. The peer is SQLite's own shell writing the
// same query as CSV to /dev/null, on the same file in the same run; rounds
// alternate the two. Two figures: 1,000,000 rows x 5 columns (a result that
// fits the default 100 MiB per result), and rows per second at 10 columns
// (500,000 rows). The last line is the 5-column ratio box / sqlite3.

#include <cstdio>
#include <string>
#include <vector>

#include "TolvanDaemon/drivers/SQLiteSession.h"
#include "bench/TolvanDaemon/IngestBox.h"
#include "bench/TolvanDaemon/SQLiteCustomers.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/IngestRounds.h"

namespace tolvan {
namespace {

constexpr std::int64_t kRows = 1'000'000;
constexpr std::int64_t kWideRows = 500'000;
constexpr const char* kNarrowQuery = "select id, name, balance, since, code from customers";
constexpr const char* kWideQuery = "select * from customers where id <= 500000";

bench::IngestFigure narrow;
bench::IngestFigure wide;

// Opening the session is part of a query's cost only once per pool, so it
// stays outside the timing.
bench::IngestFigure measure(const std::string& file, const std::string& query, std::int64_t rows) {
    auto session = SQLiteSession::open(file, true);
    bench::IngestFigure figure = bench::measureIngest(*session, query, rows, [&] {
        return bench::timeCommandToNull({"sqlite3", "-csv", file, query});
    });
    session->close();
    return figure;
}

void BM_Ingest(benchmark::State& state) {
    static bench::SQLiteCustomers fixture;
    for (auto _ : state) {
        narrow = measure(fixture.file, kNarrowQuery, kRows);
        wide = measure(fixture.file, kWideQuery, kWideRows);
        state.SetIterationTime(narrow.rounds.boxMedian() / 1000.0);
    }
    if (!narrow.whole || !wide.whole) state.SkipWithError("a result was not buffered whole");
}
BENCHMARK(BM_Ingest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using namespace tolvan;
        bench::printIngestFigures(narrow, wide, kWideRows, "sqlite3 -csv", "sqlite3");
        return bench::withGoals(bench::ingestRatioLine(narrow, "sqlite3", 1.0),
                                {bench::atMost("box_over_sqlite3", narrow.rounds.ratio(), 1.0)});
    });
}
