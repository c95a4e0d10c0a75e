// The first go to definition of a root after a restart, against the first
// after a cold start: a generated tree of Python files (2,000 by default, a
// class and its methods each, every file calling into the one before it) is
// a root of a file service with its symbol index, as the box holds it. A
// cold start has an empty data folder: the first question waits for the
// root's walk and the build of its symbol table. A restart has the data
// folder a box left behind, the root's index file current on disk: its first
// question is answered from the stored index while the walk corrects it.
// Rounds alternate the two, each on a service made anew; the figure is the
// ratio of the medians, restart over cold start (goal: at most a third).
// The status a restarted box shows before its first question is printed
// too. TOLVAN_SYMBOL_BENCH_FILES sets the number of files,
// TOLVAN_BENCH_ROUNDS the rounds (5 by default).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/SymbolFiles.h"
#include "TolvanDaemon/process/AllocatorLimits.h"
#include "TolvanDaemon/symbols/SymbolIndex.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/IngestRounds.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

std::size_t fileCount() {
    const char* env = std::getenv("TOLVAN_SYMBOL_BENCH_FILES");
    return env ? static_cast<std::size_t>(std::max(10, std::atoi(env))) : 2'000;
}

fs::path generatedTree(const fs::path& dir) {
    for (std::size_t i = 0; i < fileCount(); ++i) {
        const fs::path file = dir / ("pkg" + std::to_string(i % 40)) / ("mod" + std::to_string(i) + ".py");
        fs::create_directories(file.parent_path());
        std::string text = "class Model" + std::to_string(i) + ":\n";
        for (int m = 0; m < 8; ++m)
            text += "    def step" + std::to_string(m) + "(self, value):\n        return value + " + std::to_string(m) +
                    "\n\n";
        text += "def make" + std::to_string(i) + "():\n    return Model" + std::to_string(i) + "()\n\n";
        if (i > 0) text += "def use():\n    return make" + std::to_string(i - 1) + "()\n";
        std::ofstream(file, std::ios::binary) << text;
    }
    return dir;
}

struct Figures {
    bench::IngestRounds rounds;
    std::string restartStatus;
    std::size_t coldHits = 0;
    std::size_t restartHits = 0;
};
Figures figures;

// The file and line of the question: mod1.py's call of make0.
const SymbolContext kContext{.path = "pkg1/mod1.py", .line = 15, .column = 11};

// One box's first question on the root, in milliseconds from the service's
// start; the build it started is awaited afterwards, untimed.
double firstQuestion(const fs::path& data, const std::string& root, std::size_t& hits, std::string* status) {
    const auto started = std::chrono::steady_clock::now();
    const std::shared_ptr<FileService> files = FileService::create(data, {}, SystemClock::shared());
    const std::shared_ptr<SymbolFiles> symbols = SymbolFiles::create(data, files);
    files->saveRoot({.id = "bench", .name = "bench", .path = root});
    if (status) {
        const SymbolStatus shown = symbols->status("bench");
        nlohmann::json phase = shown.phase;
        *status = std::string(shown.ready ? "ready" : "not ready") + ", " + phase.get<std::string>() + ", " +
                  std::to_string(shown.symbols) + " symbols";
    }
    hits = symbols->definitions("bench", "make0", kContext).size();
    const double millis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    symbols->index().waitForBuilds();
    symbols->index().flushCacheWrites();
    return millis;
}

void BM_FirstQuestionAfterARestart(benchmark::State& state) {
    const testing::RegisteredGrammars grammars{"python"};
    const fs::path scratch = fs::temp_directory_path() / ("tolvan-symbol-restart-bench-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    const std::string root = fs::canonical(generatedTree(scratch / "tree")).string();
    // The data folder a box left behind: the root indexed and stored.
    const fs::path kept = scratch / "kept";
    std::size_t ignored = 0;
    firstQuestion(kept, root, ignored, nullptr);
    int round = 0;
    for (auto _ : state) {
        figures.rounds = bench::alternateRounds(
            bench::ingestRoundCount(),
            [&] { return firstQuestion(kept, root, figures.restartHits, &figures.restartStatus); },
            [&] {
                const fs::path fresh = scratch / ("cold" + std::to_string(++round));
                const double millis = firstQuestion(fresh, root, figures.coldHits, nullptr);
                fs::remove_all(fresh);
                return millis;
            });
    }
    std::error_code error;
    fs::remove_all(scratch, error);
}
BENCHMARK(BM_FirstQuestionAfterARestart)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    tolvan::setAllocatorLimits();
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using namespace tolvan::bench;
        const tolvan::Figures& f = tolvan::figures;
        const bool answered = f.coldHits > 0 && f.restartHits > 0;
        const double ratio = answered ? f.rounds.ratio() : -1;
        char line[900];
        std::snprintf(line, sizeof line,
                      "first go to definition on a root of %zu Python files: %s; a restarted box shows \"%s\" "
                      "before it; restart over cold start %.3f (goal at most 0.333)",
                      tolvan::fileCount(), f.rounds.describe("cold start").c_str(), f.restartStatus.c_str(), ratio);
        return withGoals(line, {atMost("restart_first_question_over_cold", ratio, 1.0 / 3.0)});
    });
}
