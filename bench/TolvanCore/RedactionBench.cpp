// Redaction over texts that saved notes and logs really hold: prose with a
// connection URL, and one long unbroken run (a base64 blob pasted into a
// note), whose cost must grow with its length, not with its square.

#include "TolvanCore/text/Redaction.h"

#include <cstdio>
#include <random>
#include <string>

#include "bench/support/BenchSummary.h"

namespace {

std::string blob(std::size_t bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::mt19937 rng(777);
    std::string out(bytes, 'A');
    for (char& c : out) c = kAlphabet[rng() % 64];
    return out;
}

std::string prose(std::size_t bytes) {
    std::string out;
    while (out.size() < bytes)
        out +=
            "The orders page is slow since Tuesday; see postgres://app:hunter2@db.internal:5432/shop and the "
            "checkout log. ";
    return out;
}

void BM_Blob(benchmark::State& state) {
    const std::string text = blob(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(tolvan::Redaction::redact(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_Prose(benchmark::State& state) {
    const std::string text = prose(100'000);
    for (auto _ : state) benchmark::DoNotOptimize(tolvan::Redaction::redact(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_Blob)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prose)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        // Ten times the text should cost about ten times the time.
        const double small = tolvan::bench::millisOf(runs, "BM_Blob/10000");
        const double large = tolvan::bench::millisOf(runs, "BM_Blob/100000");
        const double growth = small > 0 ? large / small : -1.0;
        char line[160];
        std::snprintf(line, sizeof line, "ratio %.1f (time of a 100 KB blob over a 10 KB blob; 10 is linear), %.1f ms",
                      growth, large);
        return tolvan::bench::withGoals(
            line, {tolvan::bench::noGoal("blob_growth", growth), tolvan::bench::noGoal("large_blob_ms", large)});
    });
}
