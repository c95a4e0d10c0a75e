// The export encoder over 1,000,000 rows of 10 mixed columns, in batches of
// 500 rows as the export stream hands them over: packed row batches, as the
// sessions send them, through encodeBatch. The batches are packed before the
// clock runs; packing is the session's work, not the encoder's.

#include "TolvanCore/export/ExportEncoder.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchSummary.h"

namespace {

using tolvan::ExportEncoder;
using tolvan::ExportFormat;
using Batch = std::vector<ExportEncoder::Row>;

// One iteration encodes kRows / kBatchRows = 2,000 batches. The division drops any remainder, so
// kRows has to stay a multiple of kBatchRows for the full row count to go out.
constexpr std::size_t kRows = 1'000'000;
constexpr std::size_t kBatchRows = 500;
// A pool of distinct batches, encoded in turn until a million rows are out;
// a million rows held at once would mostly measure memory.
constexpr std::size_t kPoolBatches = 40;

// Ten names for ten cells: makePool appends its cells in this order, so a column added, removed or
// moved here needs the same change there.
const std::vector<std::string> kColumns = {"id",     "amount", "name", "note",    "created_at",
                                           "active", "uuid",   "city", "payload", "score"};

// Builds 40 batches of 500 rows, 20,000 distinct rows in all, from a fixed seed. An iteration of
// encodeAll passes over the whole pool 50 times.
std::vector<Batch> makePool() {
    std::mt19937 rng(20240615);
    auto pick = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
    static const char* kNames[] = {"Ann", "Bo",     "Carla Jensen", "Dmitri",      "Émile",
                                   "Zoë", "O'Neil", "李雷",         "Smith, John", "Grace Hopper"};
    static const char* kCities[] = {"Oslo", "Zürich", "São Paulo", "Kraków", "Tokyo", "New York", "Reykjavík"};
    // Quotes, line breaks and commas force quoting in CSV, while quotes, line breaks and tabs need
    // escapes in JSON, so both formats meet cells they can't copy straight through.
    static const char* kNotes[] = {
        "ok", "needs \"review\"", "line one\nline two", " padded ", "tab\there", "plain text note", "a, b, c"};
    std::vector<Batch> pool(kPoolBatches);
    std::size_t id = 1;
    for (Batch& batch : pool) {
        batch.reserve(kBatchRows);
        for (std::size_t r = 0; r < kBatchRows; ++r, ++id) {
            ExportEncoder::Row row;
            row.reserve(kColumns.size());
            row.emplace_back(std::to_string(id));
            // The fraction is drawn from 10 to 99, so it has two digits without padding: amounts
            // run from 0.10 to 99999.99.
            row.emplace_back(std::to_string(pick(100000)) + "." + std::to_string(10 + pick(90)));
            row.emplace_back(kNames[pick(10)]);
            if (pick(5) == 0) row.emplace_back(std::nullopt);
            else row.emplace_back(kNotes[pick(7)]);
            char stamp[32];
            // Days stop at 28 so that the date exists in every month. The text is 26 characters
            // long and fits the buffer with its terminator.
            std::snprintf(stamp, sizeof stamp, "2024-%02u-%02u 12:%02u:%02u.%03u+00", 1 + pick(12), 1 + pick(28),
                          pick(60), pick(60), pick(1000));
            row.emplace_back(stamp);
            row.emplace_back(pick(2) ? "true" : "false");
            char uuid[40];
            // The last group needs 48 bits: a 32-bit draw shifted left by 16, with 16 more bits
            // below it, gives 12 hex digits. The cast comes before the shift so that no high bits
            // are lost. The whole text is 36 characters.
            std::snprintf(uuid, sizeof uuid, "%08x-%04x-4%03x-a%03x-%012llx", static_cast<unsigned>(rng()),
                          pick(0x10000), pick(0x1000), pick(0x1000),
                          static_cast<unsigned long long>(rng()) << 16 | pick(0x10000));
            row.emplace_back(uuid);
            row.emplace_back(kCities[pick(7)]);
            std::string payload = "{\"k\":" + std::to_string(pick(1000)) + ",\"tags\":[\"x\",\"y\"],\"v\":\"";
            payload.append(20 + pick(60), 'a' + static_cast<char>(pick(26)));
            payload += "\"}";
            row.emplace_back(std::move(payload));
            if (pick(10) == 0) row.emplace_back(std::nullopt);
            else row.emplace_back(std::to_string(pick(1000)) + "e-" + std::to_string(pick(9)));
            batch.push_back(std::move(row));
        }
    }
    return pool;
}

// The static is filled on the first call and shared by both benchmarks. The unpacked rows are gone
// once the lambda returns; just the packed ones stay in memory.
const std::vector<tolvan::RowBatch>& pool() {
    static const std::vector<tolvan::RowBatch> batches = [] {
        std::vector<tolvan::RowBatch> packed;
        for (const Batch& rows : makePool()) packed.emplace_back(rows);
        return packed;
    }();
    return batches;
}

void encodeAll(benchmark::State& state, ExportFormat format) {
    // Fetched ahead of the loop, so that building the pool stays out of the measured time.
    const std::vector<tolvan::RowBatch>& batches = pool();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Each iteration is one complete export with its own encoder: header, then the batches,
        // then footer.
        ExportEncoder encoder(format, kColumns);
        std::size_t out = encoder.header().size();
        for (std::size_t b = 0; b < kRows / kBatchRows; ++b) {
            // The chunk is freed at the end of each turn, so the output never piles up in memory,
            // but allocating and freeing it counts as encoding time.
            const std::string chunk = encoder.encodeBatch(batches[b % batches.size()]);
            out += chunk.size();
            benchmark::DoNotOptimize(chunk.data());
        }
        out += encoder.footer().size();
        bytes = out;
    }
    // The size is that of the encoded output of one iteration, and the flag multiplies it by the
    // iteration count before dividing by the time: 150 MB per iteration, 10 iterations in 5 s,
    // give 300 MB/s.
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ExportCsv(benchmark::State& state) { encodeAll(state, ExportFormat::Csv); }
void BM_ExportJson(benchmark::State& state) { encodeAll(state, ExportFormat::Json); }

BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExportJson)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        using namespace tolvan::bench;
        // Looked up by text: the names must match the functions registered above and the counter
        // key set in encodeAll.
        const double csv = counterOf(runs, "BM_ExportCsv", "MB/s");
        const double json = counterOf(runs, "BM_ExportJson", "MB/s");
        char line[160];
        std::snprintf(line, sizeof line, "MB/s %.1f (CSV) / %.1f (JSON), goal 200 each (1,000,000 rows x 10 columns)",
                      csv, json);
        return withGoals(line, {atLeast("csv_MB_s", csv, 200), atLeast("json_MB_s", json, 200)});
    });
}
