// What a large result leaves behind: the process's resident memory before a
// query, while its 1,000,000-row x 5-column result is held in the result
// buffer (read from a SQLite file through a session, at the box's default
// limits), and after a client has deleted it, for three results in a row.
// The last line is the rise after the last deletion over the start, in MiB
// (goal at most 10).

#include <chrono>
#include <cstdio>
#include <future>
#include <limits>
#include <memory>
#include <string>

#include "TolvanDaemon/database/ResultBuffer.h"
#include "TolvanDaemon/drivers/SQLiteSession.h"
#include "bench/TolvanDaemon/SQLiteCustomers.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/IngestRounds.h"

namespace tolvan {
namespace {

constexpr std::int64_t kRows = 1'000'000;
constexpr const char* kQuery = "select id, name, balance, since, code from customers";
constexpr int kResults = 3;

double before = -1;
double held = -1;
double after = -1;
std::string steps;
bool whole = true;

void BM_ResultMemory(benchmark::State& state) {
    static bench::SQLiteCustomers fixture;
    for (auto _ : state) {
        ResultBuffer buffer(ResultBuffer::Limits::fromEnvironment());
        auto session = SQLiteSession::open(fixture.file, true);
        before = bench::residentMiB();
        for (int i = 0; i < kResults; ++i) {
            auto ended = std::make_shared<std::promise<void>>();
            auto done = ended->get_future();
            const Uuid id = buffer.start(session->run(kQuery, {}, std::nullopt, DBSession::kDefaultChunkSize,
                                                      std::chrono::seconds(600), QueryMode::readOnly(), std::nullopt),
                                         [ended] { ended->set_value(); });
            done.wait();
            buffer.page(id, std::numeric_limits<std::int64_t>::max(), 0, std::chrono::seconds(60));
            const ResultPage head = buffer.page(id, 0, 0, std::chrono::milliseconds(0));
            if (head.bufferedRows != kRows || !head.state.complete() || head.state.complete()->truncated) whole = false;
            held = bench::residentMiB();
            buffer.release(id);
            after = bench::residentMiB();
            char step[80];
            std::snprintf(step, sizeof step, "%s%.1f -> %.1f", steps.empty() ? "" : ", ", held, after);
            steps += step;
        }
        session->close();
        state.SetIterationTime(1);
    }
    if (!whole) state.SkipWithError("a result was not buffered whole");
}
BENCHMARK(BM_ResultMemory)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using namespace tolvan;
        std::printf("resident MiB: %.1f before; held -> deleted, per result: %s; results %s\n", before, steps.c_str(),
                    whole ? "complete" : "NOT complete");
        char line[160];
        std::snprintf(line, sizeof line,
                      "resident after deletion %.1f MiB over the start (%.1f -> %.1f; 1,000,000 rows x 5 columns), "
                      "goal at most 10",
                      after - before, before, after);
        return bench::withGoals(line, {bench::atMost("resident_after_deletion_MiB", after - before, 10)});
    });
}
