// Loading every language pack's grammar object through a grammar cache, as a
// box does when a project holds every language: the pin check (read and
// hash), the load and the first parser of each. The last line is the
// resident memory the loaded grammars add to the process.

#include "TolvanSymbols/grammar/Grammar.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "bench/support/BenchSummary.h"

namespace {

using tolvan::GrammarCache;

std::vector<std::pair<std::string, tolvan::GrammarFile>> builtGrammars() {
    std::vector<std::pair<std::string, tolvan::GrammarFile>> files;
    for (const tolvan::PackManifestEntry& e : tolvan::PackManifest::entries()) {
        if (!e.url || !e.url->starts_with("file://") || !e.sha256) continue;
        files.emplace_back(
            e.id, tolvan::GrammarFile{e.url->substr(7), e.version, e.symbol.value_or(e.id), *e.sha256, e.size});
    }
    return files;
}

// Every grammar loaded and held: the cache keeps at most eight loaded, and an
// evicted grammar that is held stays in memory as it would under open trees.
std::vector<std::shared_ptr<tolvan::Grammar>> loadAll(GrammarCache& cache) {
    std::vector<std::shared_ptr<tolvan::Grammar>> held;
    for (const auto& [id, file] : builtGrammars()) cache.registerFile(id, file);
    for (const auto& [id, file] : builtGrammars())
        if (auto grammar = cache.grammar(id)) held.push_back(std::move(grammar));
    return held;
}

std::int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

void BM_LoadEveryGrammar(benchmark::State& state) {
    std::size_t loaded = 0;
    for (auto _ : state) {
        GrammarCache cache;
        const auto held = loadAll(cache);
        loaded = held.size();
        benchmark::DoNotOptimize(held.data());
    }
    state.counters["grammars"] = static_cast<double>(loaded);
}

BENCHMARK(BM_LoadEveryGrammar)->Unit(benchmark::kMillisecond);

struct Footprint {
    std::size_t grammars = 0;
    std::int64_t objectBytes = 0;
    std::int64_t residentBytes = 0;
};

// Measured once, before anything else has loaded a grammar, so the figure is
// not hidden in memory an earlier load left behind; let go again before the
// timed loads, which would otherwise find every object mapped already.
Footprint measureFootprint() {
    Footprint footprint;
    for (const auto& [id, file] : builtGrammars()) footprint.objectBytes += file.size;
    GrammarCache cache;
    const std::int64_t before = residentBytes();
    const auto held = loadAll(cache);
    footprint.residentBytes = residentBytes() - before;
    footprint.grammars = held.size();
    return footprint;
}

}  // namespace

int main(int argc, char** argv) {
    const Footprint footprint = measureFootprint();
    return tolvan::bench::runWithSummary(argc, argv, [&footprint](const tolvan::bench::Runs& runs) {
        const double residentMB = static_cast<double>(footprint.residentBytes) / 1048576.0;
        const double loadMs = tolvan::bench::millisOf(runs, "BM_LoadEveryGrammar");
        char line[200];
        std::snprintf(
            line, sizeof line,
            "resident MB %.1f (%zu grammars loaded from %.1f MB of grammar objects, %.1f ms each load of all)",
            residentMB, footprint.grammars, static_cast<double>(footprint.objectBytes) / 1048576.0, loadMs);
        using tolvan::bench::noGoal;
        return tolvan::bench::withGoals(line, {noGoal("resident_MB", residentMB), noGoal("load_all_ms", loadMs)});
    });
}
