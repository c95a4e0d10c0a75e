// The first go to definition of a root after a restart, against the first
// after a cold start: a generated tree of Python files (2,000 by default, a
// class and its methods each, every file calling into the one before it) is
// a root of a file service with its symbol index, as the box holds it, once
// as a plain folder and once as a git repository, whose walk asks git too.
// A cold start has an empty data folder: the first question waits for the
// root's walk and the build of its symbol table. A restart has the data
// folder that a box left behind when it stopped right after its first
// answer, as a user who looks one thing up and quits leaves it: its first
// question is answered from the stored index while the walk corrects it.
// Rounds alternate the two, each on a service made anew; the figures are the
// ratios of the medians, restart over cold start (goal: at most a third),
// the repository's last. The status a restarted box shows before its first
// question is printed too. TOLVAN_SYMBOL_BENCH_FILES sets the number of
// files, TOLVAN_BENCH_ROUNDS the rounds (5 by default).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TolvanCore/git/GitRepo.h"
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

// git in `dir`, with no configuration of the machine's; throws when it fails.
void git(const fs::path& dir, const std::string& args) {
    const std::string command = "GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git -C '" + dir.string() +
                                "' -c user.name=bench -c user.email=bench@example.com " + args + " >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("git " + args + " failed");
}

fs::path repositoryOf(const fs::path& tree) {
    git(tree, "init -q -b main");
    git(tree, "add -A");
    git(tree, "commit -q -m tree");
    return tree;
}

struct Root {
    std::string root;
    bool isRepo = false;
};

struct Figures {
    bench::IngestRounds rounds;
    std::string restartStatus;
    std::size_t coldHits = 0;
    std::size_t restartHits = 0;
    double ratio() const { return coldHits > 0 && restartHits > 0 ? rounds.ratio() : -1; }
};
Figures folderFigures;
Figures repositoryFigures;

// The file and line of the question: mod1.py's call of make0.
const SymbolContext kContext{.path = "pkg1/mod1.py", .line = 30, .column = 11};

// One box's first question on the root, in milliseconds from the service's
// start. The build it started is awaited afterwards, untimed, and the box
// stops as a box does: its services go, nothing else is asked of them.
double firstQuestion(const fs::path& data, const Root& root, std::size_t& hits, std::string* status) {
    const auto started = std::chrono::steady_clock::now();
    FileService::Git repos;
    if (root.isRepo)
        repos.repos = [path = root.root] {
            return std::vector<GitRepo>{{.id = "bench", .name = "bench", .path = path}};
        };
    const std::shared_ptr<FileService> files = FileService::create(data, repos, SystemClock::shared());
    const std::shared_ptr<SymbolFiles> symbols = SymbolFiles::create(data, files);
    if (!root.isRepo) files->saveRoot({.id = "bench", .name = "bench", .path = root.root});
    if (status) {
        const SymbolStatus shown = symbols->status("bench");
        nlohmann::json phase = shown.phase;
        *status = std::string(shown.ready ? "ready" : "not ready") + ", " + phase.get<std::string>() + ", " +
                  std::to_string(shown.symbols) + " symbols";
    }
    hits = symbols->definitions("bench", "make0", kContext).size();
    const double millis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    symbols->index().waitForBuilds();
    return millis;
}

// Cold starts and restarts of one root, alternated round by round.
void measure(const fs::path& scratch, const Root& root, const std::string& name, Figures& figures) {
    // The data folder a box left behind: it answered its first question on
    // the root and stopped.
    const fs::path kept = scratch / (name + "-kept");
    std::size_t ignored = 0;
    firstQuestion(kept, root, ignored, nullptr);
    int round = 0;
    figures.rounds = bench::alternateRounds(
        bench::ingestRoundCount(),
        [&] { return firstQuestion(kept, root, figures.restartHits, &figures.restartStatus); },
        [&] {
            const fs::path fresh = scratch / (name + "-cold" + std::to_string(++round));
            const double millis = firstQuestion(fresh, root, figures.coldHits, nullptr);
            fs::remove_all(fresh);
            return millis;
        });
}

void BM_FirstQuestionAfterARestart(benchmark::State& state) {
    const testing::RegisteredGrammars grammars{"python"};
    const fs::path scratch = fs::temp_directory_path() / ("tolvan-symbol-restart-bench-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    const std::string folder = fs::canonical(generatedTree(scratch / "folder")).string();
    const std::string repository = fs::canonical(repositoryOf(generatedTree(scratch / "repository"))).string();
    for (auto _ : state) {
        measure(scratch, {folder, false}, "folder", folderFigures);
        measure(scratch, {repository, true}, "repository", repositoryFigures);
    }
    std::error_code error;
    fs::remove_all(scratch, error);
}
BENCHMARK(BM_FirstQuestionAfterARestart)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string describe(const char* what, const Figures& f) {
    char line[700];
    std::snprintf(line, sizeof line, "%s: %s; a restarted box shows \"%s\" before it; restart over cold start %.3f",
                  what, f.rounds.describe("cold start").c_str(), f.restartStatus.c_str(), f.ratio());
    return line;
}

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    tolvan::setAllocatorLimits();
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using namespace tolvan::bench;
        const std::string line = "first go to definition on a root of " + std::to_string(tolvan::fileCount()) +
                                 " Python files; " + tolvan::describe("a plain folder", tolvan::folderFigures) + "; " +
                                 tolvan::describe("a git repository", tolvan::repositoryFigures) +
                                 " (goal at most 0.333 each)";
        return withGoals(
            line,
            {atMost("restart_first_question_over_cold_folder", tolvan::folderFigures.ratio(), 1.0 / 3.0),
             atMost("restart_first_question_over_cold_repository", tolvan::repositoryFigures.ratio(), 1.0 / 3.0)});
    });
}
