// The box on a real tree of about 100,000 files: the Linux kernel's and
// glibc's sources from Debian's linux-source-6.1 and glibc-source packages
// (installed by scripts/setup, unpacked once into the cache folder), one
// plain folder that is no repository.
//
// Regular expressions that hold a literal, the box's find in files against
// ripgrep over the same root, the two alternating round by round, three
// rounds: the figures are the median over the patterns of the ratio of their
// medians (goal at most 1.0) and the slowest pattern's ratio (goal at most
// 1.3), and every hit ripgrep lists must be listed
// (hits missed, goal 0; both list at most 100 lines of a file, and a search
// that meets the box's limit of 10,000 lines counts none missed). The page
// cache is warmed and the index built before anything is timed.
//
// The first walk of the same plain folder by a new file index, until its
// list is there, against `rg --files`, alternating over five rounds, each
// side's median (goal at most 0.8). The first walk of a repository of the
// same files, committed once, against `rg --files` there plus git's query for
// its ignored folders as the walk asks it, each run alone, alternating the
// same way (goal at most 1.0).
//
// The memory at rest: the root added to a file service with the box's symbol
// index, its file list and symbol table built and the cache file written,
// then the sweep the running box makes every minute: the process's resident
// private memory (RssAnon; pages of mapped files the kernel can drop are not
// counted), goal at most 400 MB.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanDaemon/files/FileIndex.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/GitIgnores.h"
#include "TolvanDaemon/files/SymbolFiles.h"
#include "TolvanDaemon/process/AllocatorLimits.h"
#include "TolvanDaemon/symbols/SymbolIndex.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/IngestRounds.h"
#include "bench/support/RealSources.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

extern char** environ;

namespace tolvan {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 3;

// Patterns as a developer types them into a search of kernel sources: each
// holds a literal, most behind a class that begins many words.
const std::vector<std::string>& patterns() {
    static const std::vector<std::string> list = {
        R"(\w+_probe\(struct platform_device)",     R"(struct \w+_operations \w+ = \{)",
        R"(EXPORT_SYMBOL_GPL\(\w+_(get|put)\w*\))", R"(pr_(err|warn)\("\w+: )",
        R"(\w+_unlock_irqrestore\(&\w+->lock)",
    };
    return list;
}

// The lines ripgrep prints, at most 100 a file, as the box lists them.
std::int64_t rgLines(const std::string& pattern, const std::string& root) {
    std::vector<std::string> args = {
        "rg", "--no-heading", "--line-number", "--column", "--max-count", "100", "--no-messages", "-e", pattern, root};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::int64_t lines = 0;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) lines += std::count(buffer, buffer + n, '\n');
    ::close(out[0]);
    if (spawned != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? lines : -1;
}

// The real root, or none with the bench skipped and why.
std::optional<fs::path> realRootOrSkip(benchmark::State& state) {
    auto root = bench::realRoot();
    if (!root) state.SkipWithError("no real root: install linux-source-6.1 and glibc-source (scripts/setup)");
    return root;
}

double millisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double medianOf(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Searched {
    double boxMs = -1;
    double rgMs = -1;
    std::int64_t boxHits = 0;
    std::int64_t rgHits = 0;
    bool timedOut = false;
    bool truncated = false;  // the request's limit cut the box's hits
};

std::vector<Searched>& searched() {
    static std::vector<Searched> list;
    return list;
}

void BM_RealRegexAgainstRg(benchmark::State& state) {
    const auto root = realRootOrSkip(state);
    if (!root) return;
    const fs::path data = fs::temp_directory_path() / ("tolvan-real-root-bench-" + std::to_string(::getpid()));
    fs::create_directories(data);
    {
        auto files = FileService::create(data, {}, SystemClock::shared());
        files->saveRoot({.id = "real", .name = "real", .path = fs::canonical(*root).string()});
        files->access().findFiles("real", "warm", 1);  // builds the index
        // Warms the page cache for both sides.
        rgLines("a^", root->string());
        for (auto _ : state) {
            searched().assign(patterns().size(), {});
            std::vector<std::vector<double>> box(patterns().size()), rg(patterns().size());
            for (int round = 0; round < kRounds; ++round) {
                for (std::size_t p = 0; p < patterns().size(); ++p) {
                    Searched& s = searched()[p];
                    const auto boxSide = [&] {
                        const TextSearchRequest request{
                            .query = {.text = patterns()[p], .caseSensitive = true, .wholeWord = false, .regex = true},
                            .limit = TextSearch::kMaxLimit};
                        const auto start = std::chrono::steady_clock::now();
                        const auto result = files->access().search("real", request);
                        box[p].push_back(millisSince(start));
                        s.boxHits = 0;
                        for (const auto& file : result.files) s.boxHits += static_cast<std::int64_t>(file.lines.size());
                        s.timedOut = s.timedOut || result.error.has_value();
                        s.truncated = result.truncated;
                    };
                    const auto rgSide = [&] {
                        const auto start = std::chrono::steady_clock::now();
                        s.rgHits = rgLines(patterns()[p], root->string());
                        rg[p].push_back(millisSince(start));
                    };
                    // Each round starts with the other side.
                    if (round % 2 == 0) {
                        boxSide();
                        rgSide();
                    } else {
                        rgSide();
                        boxSide();
                    }
                }
            }
            for (std::size_t p = 0; p < patterns().size(); ++p) {
                searched()[p].boxMs = medianOf(box[p]);
                searched()[p].rgMs = medianOf(rg[p]);
            }
        }
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}

struct Rested {
    double restMB = -1;
    double beforeMB = -1;
    std::int64_t files = 0;
    std::int64_t symbols = 0;
} rested;

void BM_RealRootAtRest(benchmark::State& state) {
    const auto root = realRootOrSkip(state);
    if (!root) return;
    // Every pack this build made counts as installed, as in a box whose user
    // installed them all.
    for (const PackManifestEntry& entry : PackManifest::entries())
        if (fs::is_regular_file(testing::builtGrammarPath(entry.id)))
            GrammarCache::shared().registerFile(entry.id, testing::builtGrammarFile(entry.id));
    const fs::path data = fs::temp_directory_path() / ("tolvan-real-rest-bench-" + std::to_string(::getpid()));
    fs::create_directories(data);
    const std::string rootReal = fs::canonical(*root).string();
    for (auto _ : state) {
        rested.beforeMB = bench::anonResidentMiB();
        const std::shared_ptr<FileService> files = FileService::create(data, {}, SystemClock::shared());
        const std::shared_ptr<SymbolFiles> symbols = SymbolFiles::create(data, files);
        files->saveRoot({.id = "real", .name = "real", .path = rootReal});
        files->access().findFiles("real", "never-a-file-name", 1);
        symbols->index().table("real", rootReal, false);
        symbols->index().waitForBuilds();
        symbols->index().flushCacheWrites();
        symbols->index().sweep(Timestamp::now());
        rested.restMB = bench::anonResidentMiB();
        const SymbolStatus status = symbols->status("real");
        rested.files = status.indexed;
        rested.symbols = status.symbols;
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}

struct Walked {
    double walkMs = -1;
    double rgMs = -1;
    std::size_t files = 0;
} walked;

void BM_RealPlainWalkAgainstRgFiles(benchmark::State& state) {
    const auto root = realRootOrSkip(state);
    if (!root) return;
    const std::string rootReal = fs::canonical(*root).string();
    bench::runQuiet({"rg", "--files", rootReal});  // warms the page cache
    for (auto _ : state) {
        std::vector<double> walks, rgs;
        for (int round = 0; round < 5; ++round) {
            const auto walk = [&] {
                const auto start = std::chrono::steady_clock::now();
                auto index = FileIndex::create(SystemClock::shared());
                const auto snapshot = index->snapshot("real", rootReal, false);
                walks.push_back(millisSince(start));
                walked.files = snapshot.paths->size();
            };
            const auto rg = [&] {
                const auto start = std::chrono::steady_clock::now();
                bench::runQuiet({"rg", "--files", rootReal});
                rgs.push_back(millisSince(start));
            };
            if (round % 2 == 0) {
                walk();
                rg();
            } else {
                rg();
                walk();
            }
        }
        walked.walkMs = medianOf(walks);
        walked.rgMs = medianOf(rgs);
    }
}

struct RepoWalked {
    double walkMs = -1;
    double rgMs = -1;
    double gitMs = -1;
    std::size_t files = 0;
} repoWalked;

void BM_RealRepoWalkAgainstRgFilesAndGit(benchmark::State& state) {
    const auto repo = bench::realRepository();
    if (!repo) {
        state.SkipWithError("no real repository: the real root is missing or git failed");
        return;
    }
    const std::string repoReal = fs::canonical(*repo).string();
    bench::runQuiet({"rg", "--files", repoReal});  // warms the page cache
    gitIgnoredFolders(repoReal);
    for (auto _ : state) {
        std::vector<double> walks, rgs, gits;
        for (int round = 0; round < 5; ++round) {
            const auto walk = [&] {
                const auto start = std::chrono::steady_clock::now();
                auto index = FileIndex::create(SystemClock::shared());
                const auto snapshot = index->snapshot("repo", repoReal, true);
                walks.push_back(millisSince(start));
                repoWalked.files = snapshot.paths->size();
            };
            const auto peer = [&] {
                auto start = std::chrono::steady_clock::now();
                bench::runQuiet({"rg", "--files", repoReal});
                rgs.push_back(millisSince(start));
                start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(gitIgnoredFolders(repoReal).size());
                gits.push_back(millisSince(start));
            };
            if (round % 2 == 0) {
                walk();
                peer();
            } else {
                peer();
                walk();
            }
        }
        repoWalked.walkMs = medianOf(walks);
        repoWalked.rgMs = medianOf(rgs);
        repoWalked.gitMs = medianOf(gits);
    }
}

// First, so that what the others leave behind is not counted.
BENCHMARK(BM_RealRootAtRest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RealPlainWalkAgainstRgFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RealRepoWalkAgainstRgFilesAndGit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RealRegexAgainstRg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    using namespace tolvan;
    setAllocatorLimits();
    return bench::runWithSummary(argc, argv, [](const bench::Runs&) {
        std::string line = "regex searches of the real root against rg:";
        std::vector<double> ratios;
        double missed = searched().empty() ? -1 : 0;
        for (std::size_t p = 0; p < searched().size(); ++p) {
            const Searched& s = searched()[p];
            const double ratio = s.boxMs >= 0 && s.rgMs > 0 ? s.boxMs / s.rgMs : -1;
            if (ratio >= 0) ratios.push_back(ratio);
            if (s.rgHits < 0) missed = -1;
            else if (missed >= 0 && !s.truncated)
                missed += static_cast<double>(std::max<std::int64_t>(0, s.rgHits - s.boxHits));
            char part[600];
            std::snprintf(part, sizeof part, " %s %.0f ms vs %.0f ms (%.2f), %lld hits vs %lld%s;",
                          patterns()[p].c_str(), s.boxMs, s.rgMs, ratio, static_cast<long long>(s.boxHits),
                          static_cast<long long>(s.rgHits), s.timedOut ? ", ran out of time" : "");
            line += part;
        }
        const bool allRatios = !ratios.empty() && ratios.size() == searched().size();
        const double median = allRatios ? medianOf(ratios) : -1;
        const double worst = allRatios ? *std::max_element(ratios.begin(), ratios.end()) : -1;
        const double walk = walked.walkMs >= 0 && walked.rgMs > 0 ? walked.walkMs / walked.rgMs : -1;
        char part[300];
        std::snprintf(part, sizeof part, " first walk of the plain folder %.0f ms vs rg --files %.0f ms (%zu files)",
                      walked.walkMs, walked.rgMs, walked.files);
        line += part;
        const double peer = repoWalked.rgMs >= 0 && repoWalked.gitMs >= 0 ? repoWalked.rgMs + repoWalked.gitMs : -1;
        const double repoWalk = repoWalked.walkMs >= 0 && peer > 0 ? repoWalked.walkMs / peer : -1;
        std::snprintf(part, sizeof part,
                      ", of the repository %.0f ms vs rg --files %.0f ms plus git's ignored folders %.0f ms (%zu "
                      "files)",
                      repoWalked.walkMs, repoWalked.rgMs, repoWalked.gitMs, repoWalked.files);
        line += part;
        std::snprintf(part, sizeof part,
                      "; at rest with the root indexed (%lld files, %lld symbols): %.0f MB resident private memory "
                      "(%.0f MB before)",
                      static_cast<long long>(rested.files), static_cast<long long>(rested.symbols), rested.restMB,
                      rested.beforeMB);
        line += part;
        return bench::withGoals(
            line,
            {bench::atMost("plain_walk_over_rg_files", walk, 0.8), bench::atMost("real_rest_MB", rested.restMB, 400),
             bench::atMost("repo_walk_over_rg_plus_git_ignored", repoWalk, 1.0),
             bench::atMost("real_regex_over_rg", median, 1.0), bench::atMost("real_regex_worst_over_rg", worst, 1.3),
             bench::atMost("real_regex_hits_missed", missed, 0)});
    });
}
