// What an unload of a root's symbol index gives back: a generated tree of C
// files (10,000 by default, 20 functions each: 200,000 symbols) is added as
// a root of a file service with its symbol index, its file list and symbol
// table built, and unloaded at once through the call the box's unload route
// makes, with the table's cache file still waiting for its delayed write, as
// it does right after a build. The figure is the resident memory after the
// unload over what the process held before the root was added (goal: at
// most 30 MB), and the symbols the box still counts for the root after it
// (goal: none). TOLVAN_SYMBOL_BENCH_FILES sets the number of files.

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/files/FileAccess.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/FileStorage.h"
#include "TolvanDaemon/files/SymbolFiles.h"
#include "TolvanDaemon/process/AllocatorLimits.h"
#include "TolvanDaemon/symbols/SymbolIndex.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/IngestRounds.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

constexpr int kFunctionsPerFile = 20;

std::size_t fileCount() {
    const char* env = std::getenv("TOLVAN_SYMBOL_BENCH_FILES");
    return env ? static_cast<std::size_t>(std::max(10, std::atoi(env))) : 10'000;
}

struct Figures {
    double beforeMB = -1;
    double indexedMB = -1;
    double afterMB = -1;
    double symbolsIndexed = -1;
    double symbolsAfter = -1;
};
Figures figures;

std::filesystem::path generatedTree(const std::filesystem::path& dir) {
    std::mt19937 rng(20240611);
    for (std::size_t i = 0; i < fileCount(); ++i) {
        const std::filesystem::path file = dir / ("pkg" + std::to_string(i % 50)) / ("unit" + std::to_string(i) + ".c");
        std::filesystem::create_directories(file.parent_path());
        std::string text;
        for (int f = 0; f < kFunctionsPerFile; ++f)
            text += "static int fn_" + std::to_string(i) + "_" + std::to_string(f) + "_" +
                    std::to_string(rng() % 1000) + "(int a, int b) {\n  return a + b;\n}\n\n";
        std::ofstream(file, std::ios::binary) << text;
    }
    return dir;
}

void BM_UnloadRightAfterTheBuild(benchmark::State& state) {
    const testing::RegisteredGrammars grammars{"c"};
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("tolvan-symbol-unload-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(scratch);
    const std::string root = std::filesystem::canonical(generatedTree(scratch / "tree")).string();
    for (auto _ : state) {
        ::malloc_trim(0);
        const double before = bench::residentMiB();
        const std::shared_ptr<FileService> files = FileService::create(scratch / "data", {}, SystemClock::shared());
        const std::shared_ptr<SymbolFiles> symbols = SymbolFiles::create(scratch / "data", files);
        files->saveRoot({.id = "bench", .name = "bench", .path = root});
        files->access().findFiles("bench", "never-a-file-name", 1);
        symbols->index().table("bench", root, false);
        symbols->index().waitForBuilds();
        const double indexed = bench::residentMiB();
        const auto counted = [&] {
            const auto usage = symbols->index().usage();
            const auto it = usage.find("bench");
            return it == usage.end() ? 0.0 : static_cast<double>(it->second.symbols);
        };
        figures.symbolsIndexed = counted();
        symbols->unloadIndex("bench");
        figures.symbolsAfter = counted();
        const double after = bench::residentMiB();
        figures.beforeMB = before;
        figures.indexedMB = indexed;
        figures.afterMB = after;
    }
    state.counters["kept_MB"] = figures.afterMB - figures.beforeMB;
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}
BENCHMARK(BM_UnloadRightAfterTheBuild)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    // The allocator as the box's programs set it.
    tolvan::setAllocatorLimits();
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using namespace tolvan::bench;
        const tolvan::Figures& f = tolvan::figures;
        const double kept = f.beforeMB < 0 || f.afterMB < 0 ? -1 : f.afterMB - f.beforeMB;
        char line[600];
        std::snprintf(line, sizeof line,
                      "a root of %zu C files indexed (%.0f symbols): resident %.1f MB before, %.1f MB indexed, "
                      "%.1f MB after its unload with the cache write still pending: %.1f MB over before (goal at "
                      "most 30); symbols still counted after the unload: %.0f (goal none)",
                      tolvan::fileCount(), f.symbolsIndexed, f.beforeMB, f.indexedMB, f.afterMB, kept, f.symbolsAfter);
        return withGoals(
            line, {atMost("unload_kept_MB", kept, 30), atMost("symbols_counted_after_unload", f.symbolsAfter, 0)});
    });
}
