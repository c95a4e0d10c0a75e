// Paging through a large buffered result: 1,000,000 rows of 10 columns are
// produced by a session-like producer thread through the query event stream
// (credits and all) into the result buffer, then pages of 500 rows are read
// at random offsets. Prints the ingest time, the buffer's accounted bytes and
// the process's peak resident memory; the last line is the page median.

#include "TolvanDaemon/database/ResultBuffer.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "TolvanDaemon/database/DBSession.h"
#include "bench/support/BenchSummary.h"

namespace tolvan {
namespace {

constexpr std::int64_t kRows = 1'000'000;
constexpr std::int64_t kChunk = 500;
constexpr std::int64_t kPageRows = 500;

const char* const kWords[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};

// Joins pieces without the temporaries of operator+ (which g++ 12 misreads
// as overlapping copies under -O3).
std::string concat(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view piece : pieces) out += piece;
    return out;
}

// A row the way a customers table reads as text: ids, names, amounts, dates,
// flags, a code, and a NULL now and then.
QueryResult::Row makeRow(std::int64_t i) {
    QueryResult::Row row;
    row.reserve(10);
    row.emplace_back(std::to_string(i));
    row.emplace_back(concat({kWords[i % 8], " ", kWords[(i / 8) % 8]}));
    row.emplace_back(concat({std::to_string(i % 997), ".", std::to_string(10 + i % 90)}));
    row.emplace_back(concat({"2024-", std::to_string(10 + i % 3), "-", std::to_string(10 + i % 19)}));
    row.emplace_back(i % 2 ? "t" : "f");
    row.emplace_back(i % 7 == 0 ? QueryResult::Cell() : QueryResult::Cell(concat({"C", std::to_string(i % 9973)})));
    row.emplace_back(std::to_string((i * 7919) % 100000));
    row.emplace_back(concat({kWords[(i / 3) % 8], "@example.org"}));
    row.emplace_back(std::to_string(i % 42));
    row.emplace_back(i % 11 == 0 ? QueryResult::Cell()
                                 : QueryResult::Cell(concat({"note ", std::to_string(i % 1000)})));
    return row;
}

// Produces the rows on its own thread, as a session's serial queue does.
class ProducerSession final : public DBSession {
public:
    ~ProducerSession() override {
        if (worker_.joinable()) worker_.join();
    }
    QueryEvents run(std::string, Params, std::optional<std::int64_t>, std::int64_t chunkSize, std::chrono::milliseconds,
                    QueryMode, std::optional<std::string>) override {
        QueryRun run = makeQueryRun(weak_from_this());
        worker_ = std::thread([chunk = effectiveChunkSize(chunkSize), credits = run.credits, out = run.continuation] {
            const auto started = std::chrono::steady_clock::now();
            std::vector<QueryResult::Column> columns;
            for (int c = 0; c < 10; ++c) columns.push_back({concat({"c", std::to_string(c)}), "text"});
            emitQueryEvent(QueryEvent::columns(std::move(columns)), *credits, out);
            for (std::int64_t first = 0; first < kRows; first += chunk) {
                std::vector<QueryResult::Row> rows;
                rows.reserve(static_cast<std::size_t>(chunk));
                for (std::int64_t i = first; i < std::min(kRows, first + chunk); ++i) rows.push_back(makeRow(i));
                emitQueryEvent(QueryEvent::rows(std::move(rows)), *credits, out);
            }
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            emitQueryEvent(
                QueryEvent::done({.rowCount = kRows, .durationMs = ms.count(), .commandTag = "SELECT 1000000"}),
                *credits, out);
            out.finish();
        });
        return std::move(run.events);
    }
    void cancel() override {}
    std::vector<Rows> write(const std::vector<WriteStatement>&, bool, std::chrono::milliseconds,
                            std::chrono::milliseconds) override {
        return {};
    }
    void close() override {}

private:
    std::thread worker_;
};

struct Filled {
    std::unique_ptr<ResultBuffer> buffer;
    std::shared_ptr<ProducerSession> session;
    Uuid id;
    double ingestMs = 0;
    bool complete = false;
};

Filled& filled() {
    static Filled f = [] {
        Filled out;
        // A result this wide is over the default 100 MiB per result; the
        // budget is the figure that matters here, so one result may use it.
        ResultBuffer::Limits limits = ResultBuffer::Limits::fromEnvironment();
        limits.maxBytesPerResult = limits.budget;
        out.buffer = std::make_unique<ResultBuffer>(limits);
        out.session = std::make_shared<ProducerSession>();
        auto ended = std::make_shared<std::promise<void>>();
        auto done = ended->get_future();
        const auto started = std::chrono::steady_clock::now();
        out.id = out.buffer->start(out.session->run("select * from customers", {}, std::nullopt, kChunk,
                                                    std::chrono::seconds(600), QueryMode::readOnly(), std::nullopt),
                                   [ended] { ended->set_value(); });
        done.wait();
        out.ingestMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        const ResultPage first = out.buffer->page(out.id, 0, 0, std::chrono::milliseconds(0));
        out.complete = first.state.complete() && !first.state.complete()->truncated && first.bufferedRows == kRows;
        return out;
    }();
    return f;
}

std::vector<double> pageMillis;

void BM_Ingest(benchmark::State& state) {
    for (auto _ : state) {
        Filled& f = filled();
        if (!f.complete) state.SkipWithError("the result was not buffered whole");
        state.SetIterationTime(f.ingestMs / 1000.0);
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) / (filled().ingestMs / 1000.0));
}
BENCHMARK(BM_Ingest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_Page500(benchmark::State& state) {
    Filled& f = filled();
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> offsets(0, kRows - kPageRows);
    for (auto _ : state) {
        const std::int64_t offset = offsets(random);
        const auto started = std::chrono::steady_clock::now();
        ResultPage page = f.buffer->page(f.id, offset, kPageRows, std::chrono::milliseconds(0));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (page.rows.size() != kPageRows || page.rows.front()[0] != std::to_string(offset))
            state.SkipWithError("wrong page");
        benchmark::DoNotOptimize(page);
        pageMillis.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_Page500)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using namespace tolvan;
        std::vector<double> times = pageMillis;
        std::sort(times.begin(), times.end());
        const double median = times.empty() ? -1 : times[times.size() / 2];
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const double peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
        const Filled& f = filled();
        const double accountedMB = static_cast<double>(f.buffer->total()) / 1048576.0;
        std::printf(
            "ingest %.0f ms (1,000,000 rows x 10 columns through the event stream); buffer accounts %.1f MiB "
            "of a %lld MiB budget; result %s\n",
            f.ingestMs, accountedMB, static_cast<long long>(f.buffer->limits().budget / 1048576),
            f.complete ? "complete" : "NOT complete");
        char line[200];
        std::snprintf(line, sizeof line, "page median %.2f ms (500 rows of 1,000,000), goal 1 ms; peak RSS %.0f MB",
                      median, peakMB);
        using namespace tolvan::bench;
        return withGoals(line, {atMost("page_median_ms", median, 1), noGoal("peak_rss_MB", peakMB)});
    });
}
