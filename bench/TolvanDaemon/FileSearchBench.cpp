// Find in files and the file index against ripgrep on one generated tree:
// a repository of source-like text files of mixed sizes with some binaries,
// a gitignored build folder and a nested repository, about 100,000 files and
// 400 MB (TOLVAN_BENCH_FILES sets the file count; the size follows). The
// page cache is warmed and the index built before searches are timed.
//
// Goals: literal search at most 1.0x rg, case-insensitive literal 1.2x,
// regular expression 2.0x; the first index walk at most 0.8 of `rg --files`
// on the same tree, the two alternating round by round, and its time per
// file at most 1.2 of that on a tree of the same shape with a tenth of the
// files (the walk grows linearly); the index under 40 MB; a file created on disk found by the finder
// within 2 s (median of 20; in the tree of a tenth of the files when the
// tree is larger than an index takes); a rescan of every folder (as after a change
// that touched every file) at most the first walk's processor time, taken
// in the walk's rounds, so a change in the machine's load falls on both; and
// the resident memory an index of the tree took, handed back once the idle
// sweep unloads it (at most 30 % of it kept: what the allocator holds for
// other threads and between live blocks).

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/files/FileIndex.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/FolderFilter.h"
#include "TolvanDaemon/process/AllocatorLimits.h"
#include "bench/support/BenchSummary.h"

extern char** environ;

namespace tolvan {
namespace {

namespace fs = std::filesystem;

std::size_t fileCount() {
    const char* text = std::getenv("TOLVAN_BENCH_FILES");
    return text != nullptr ? static_cast<std::size_t>(std::max(100L, std::atol(text))) : 100'000;
}

int run(const std::vector<std::string>& args, bool quiet = true) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The generated tree, made once per process.
struct Tree {
    fs::path scratch;
    fs::path root;
    fs::path data;
    std::int64_t bytes = 0;
    std::size_t files = 0;

    explicit Tree(std::size_t count) : files(count) {
        std::string tmpl = (fs::temp_directory_path() / "tolvan-search-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        scratch = tmpl;
        root = scratch / "repo";
        data = scratch / "data";
        make();
    }
    ~Tree() {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    void make() {
        static const char* const words[] = {
            "int",    "return", "const", "auto",   "struct", "class",  "namespace", "std::string", "value",
            "result", "index",  "count", "buffer", "parse",  "render", "handle",    "request",     "config",
            "error",  "status", "for",   "while",  "if",     "else",   "switch",    "case",        "nullptr"};
        std::mt19937 random(42);
        fs::create_directories(root);
        run({"git", "-C", root.string(), "init", "-q"});
        put(root / ".gitignore", "build/\n");
        for (std::size_t i = 0; i < files; ++i) {
            const std::size_t area = i % 50;
            fs::path file;
            if (i % 10 == 9)
                file = root / "build" / ("obj" + std::to_string(area)) / ("gen" + std::to_string(i) + ".c");
            else if (i % 500 == 7) file = root / "vendor-repo" / ("v" + std::to_string(i) + ".c");
            else
                file = root / ("module" + std::to_string(area)) / ("part" + std::to_string(i % 7)) /
                       ("file" + std::to_string(i) + (i % 3 == 0 ? ".cpp" : ".h"));
            // Mostly a few KB, now and then far larger.
            std::size_t size = 1000 + random() % 5000;
            if (random() % 50 == 0) size = 20000 + random() % 60000;
            std::string text;
            text.reserve(size + 100);
            std::size_t line = 0;
            while (text.size() < size) {
                ++line;
                const int n = 3 + static_cast<int>(random() % 9);
                text.append(static_cast<std::size_t>(random() % 4) * 4, ' ');
                for (int w = 0; w < n; ++w) {
                    text += words[random() % std::size(words)];
                    text += ' ';
                }
                if (random() % 20000 == 0) text += "zebraFinder42 ";
                if (random() % 20000 == 1) text += "ZEBRAfinder42 ";
                text += ";\n";
            }
            if (i % 100 == 50) text[10] = '\0';  // a binary now and then
            put(file, text);
            bytes += static_cast<std::int64_t>(text.size());
        }
        fs::create_directories(root / "vendor-repo" / ".git");
        put(root / "vendor-repo" / ".git" / "HEAD", "ref: refs/heads/main\n");
        // Written out before anything is timed, so the kernel's writeback
        // of the new tree does not fall on some rounds and not on others;
        // then the page cache is warmed.
        ::sync();
        run({"rg", "-c", "-uu", "warmup-never-found", root.string()});
    }
};

Tree& tree() {
    static Tree instance(fileCount());
    return instance;
}

// The same shape with a tenth of the files, for the walk's growth.
Tree& smallTree() {
    static Tree instance(std::max<std::size_t>(100, fileCount() / 10));
    return instance;
}

struct Searcher {
    std::shared_ptr<FileService> files;
    explicit Searcher(const Tree& source) {
        files = FileService::create(source.data, {}, SystemClock::shared());
        files->saveRoot({.id = "bench", .name = "bench", .path = source.root.string()});
        files->access().findFiles("bench", "warm", 1);  // builds the index
    }
};

Searcher& searcher() {
    static Searcher instance(tree());
    return instance;
}

// The tree a file made on disk is looked for in. The index of a root with
// more files than it takes stops at the limit and lists no file made later,
// as it would for a person's root of that size: for a tree that large, its
// tenth stands in.
Tree& watchedTree() { return tree().files <= FileIndex::kFileLimit ? tree() : smallTree(); }

Searcher& watchedSearcher() {
    if (&watchedTree() == &tree()) return searcher();
    static Searcher instance(watchedTree());
    return instance;
}

TextSearchRequest request(std::string text, bool caseSensitive, bool regex) {
    return {.query = {.text = std::move(text), .caseSensitive = caseSensitive, .wholeWord = false, .regex = regex},
            .limit = TextSearch::kMaxLimit};
}

void serviceSearch(benchmark::State& state, const TextSearchRequest& req) {
    auto& files = *searcher().files;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const auto result = files.access().search("bench", req);
        hits = 0;
        for (const auto& file : result.files) hits += static_cast<std::int64_t>(file.lines.size());
    }
    state.counters["hits"] = static_cast<double>(hits);
}

void rgSearch(benchmark::State& state, std::vector<std::string> options, const std::string& pattern) {
    tree();
    std::vector<std::string> args = {"rg", "--no-heading", "--line-number", "--column", "--max-count", "100"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-e", pattern, tree().root.string()});
    for (auto _ : state) run(args);
}

void BM_ServiceLiteral(benchmark::State& s) { serviceSearch(s, request("zebraFinder42", true, false)); }
void BM_RgLiteral(benchmark::State& s) { rgSearch(s, {"--fixed-strings", "--case-sensitive"}, "zebraFinder42"); }
void BM_ServiceCaseless(benchmark::State& s) { serviceSearch(s, request("zebrafinder42", false, false)); }
void BM_RgCaseless(benchmark::State& s) { rgSearch(s, {"--fixed-strings", "--ignore-case"}, "zebrafinder42"); }
void BM_ServiceRegex(benchmark::State& s) { serviceSearch(s, request("zebra[A-Z]inder[0-9]+", true, true)); }
void BM_RgRegex(benchmark::State& s) { rgSearch(s, {"--case-sensitive"}, "zebra[A-Z]inder[0-9]+"); }

double medianOf(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Every folder of `root` as the index lists it, and those folders: what a
// rescan after a change in every folder (as the watcher asks for one) reads.
struct RescanInput {
    std::vector<std::string> old;
    std::set<std::string> folders{""};
};

RescanInput rescanInputOf(const std::string& root, const FolderFilter& filter) {
    RescanInput input;
    std::vector<SearchScopeInfo::SkippedFolder> skipped;
    input.old = FileIndexWalk::walk(root, filter, FileIndex::kFileLimit, skipped);
    for (const auto& path : input.old)
        for (auto slash = path.rfind('/'); slash != std::string::npos; slash = path.rfind('/', slash - 1)) {
            if (!input.folders.insert(path.substr(0, slash)).second || slash == 0) break;
        }
    return input;
}

// A first walk of a new index (git's answer, the watcher and the walk, as a
// root's first build runs them) and `rg --files` over the same tree, and,
// where `withRescan`, a rescan of every folder against the walk's list,
// alternating round by round, each round starting at the next of them;
// each side's figure is the median of its rounds.
void walkAndRgFiles(benchmark::State& state, Tree& source, bool withRescan) {
    const std::string rootReal = fs::canonical(source.root).string();
    std::int64_t bytes = 0;
    std::vector<double> walks, walkCpu, rgs, rescanCpu;
    // The time runs until the list is there; the processor time, which the
    // rescan is held against, also takes in letting go of the index (its
    // watches and its paths), as the whole cost of a first walk.
    const auto walk = [&] {
        const double cpu = bench::processCpuMillis();
        {
            const auto start = std::chrono::steady_clock::now();
            auto index = FileIndex::create(SystemClock::shared());
            const auto snapshot = index->snapshot("bench", rootReal, true);
            walks.push_back(millisSince(start));
            bytes = index->usage().at("bench").bytes;
            benchmark::DoNotOptimize(snapshot.paths->size());
        }
        walkCpu.push_back(bench::processCpuMillis() - cpu);
    };
    const auto rg = [&] {
        const auto start = std::chrono::steady_clock::now();
        run({"rg", "--files", source.root.string()});
        rgs.push_back(millisSince(start));
    };
    const FolderFilter filter(SearchScope{}, {}, rootReal);
    const RescanInput input = withRescan ? rescanInputOf(rootReal, filter) : RescanInput{};
    std::size_t touched = 0;
    const auto rescan = [&] {
        const double cpu = bench::processCpuMillis();
        const auto update =
            FileIndexWalk::rescanFolders(rootReal, input.old, input.folders, {}, filter, FileIndex::kFileLimit, {});
        rescanCpu.push_back(bench::processCpuMillis() - cpu);
        touched = update.touched.size();
    };
    std::vector<std::function<void()>> passes = {walk, rg};
    if (withRescan) passes.push_back(rescan);
    for (auto _ : state) {
        for (std::size_t round = 0; round < 5; ++round)
            for (std::size_t k = 0; k < passes.size(); ++k) passes[(round + k) % passes.size()]();
        state.SetIterationTime(medianOf(walks) / 1000.0);
    }
    state.counters["indexMB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["walk_ms"] = medianOf(walks);
    state.counters["cpu_ms"] = medianOf(walkCpu);
    state.counters["rg_ms"] = medianOf(rgs);
    state.counters["files"] = static_cast<double>(source.files);
    if (withRescan) {
        state.counters["rescan_cpu_ms"] = medianOf(rescanCpu);
        state.counters["folders"] = static_cast<double>(input.folders.size());
        state.counters["touched"] = static_cast<double>(touched);
    }
}

void BM_IndexWalkAndRgFiles(benchmark::State& state) { walkAndRgFiles(state, tree(), true); }
void BM_SmallIndexWalkAndRgFiles(benchmark::State& state) { walkAndRgFiles(state, smallTree(), false); }

// Resident memory of this process, in KiB.
long residentKiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// An index built, then unloaded by the idle sweep as an unused root is.
void BM_SweepHandsMemoryBack(benchmark::State& state) {
    tree();
    double grew = 0;
    double kept = 0;
    for (auto _ : state) {
        const long before = residentKiB();
        auto index = FileIndex::create(SystemClock::shared());
        index->snapshot("bench", fs::canonical(tree().root).string(), true);
        index->waitIdle();
        const long built = residentKiB();
        index->sweep(Timestamp::fromMillis(Timestamp::now().millisSinceEpoch + 3'600'000), 0);
        const long swept = residentKiB();
        grew = static_cast<double>(built - before) / 1024.0;
        kept = static_cast<double>(swept - before) / 1024.0;
    }
    state.counters["grew_MiB"] = grew;
    state.counters["kept_MiB"] = kept;
}

void BM_FindNewFile(benchmark::State& state) {
    auto& files = *watchedSearcher().files;
    std::vector<double> seconds;
    int n = 0;
    for (auto _ : state) {
        const std::string name = "fresh" + std::to_string(n++) + "unique.txt";
        const auto start = std::chrono::steady_clock::now();
        put(watchedTree().root / "module3" / name, "x");
        while (files.access().findFiles("bench", name, 1).empty() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["medianSeconds"] = seconds[seconds.size() / 2];
    state.counters["files"] = static_cast<double>(watchedTree().files);
}

BENCHMARK(BM_ServiceLiteral)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RgLiteral)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ServiceCaseless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RgCaseless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ServiceRegex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RgRegex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_IndexWalkAndRgFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SmallIndexWalkAndRgFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SweepHandsMemoryBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FindNewFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    using namespace tolvan;
    // The allocator as the box's programs set it.
    setAllocatorLimits();
    return bench::runWithSummary(argc, argv, [](const bench::Runs& runs) {
        auto ratio = [&](const char* ours, const char* theirs) {
            return bench::millisOf(runs, ours) / bench::millisOf(runs, theirs);
        };
        const double literal = ratio("BM_ServiceLiteral", "BM_RgLiteral");
        const double caseless = ratio("BM_ServiceCaseless", "BM_RgCaseless");
        const double regex = ratio("BM_ServiceRegex", "BM_RgRegex");
        const auto counter = [&](const char* name, const char* key) { return bench::counterOf(runs, name, key); };
        const auto over = [](double a, double b) { return a >= 0 && b > 0 ? a / b : -1.0; };
        const double walk =
            over(counter("BM_IndexWalkAndRgFiles", "walk_ms"), counter("BM_IndexWalkAndRgFiles", "rg_ms"));
        const double smallWalk =
            over(counter("BM_SmallIndexWalkAndRgFiles", "walk_ms"), counter("BM_SmallIndexWalkAndRgFiles", "rg_ms"));
        // The walk's time per file at the full size over that at a tenth of it.
        const double growth = over(
            over(counter("BM_IndexWalkAndRgFiles", "walk_ms"), counter("BM_IndexWalkAndRgFiles", "files")),
            over(counter("BM_SmallIndexWalkAndRgFiles", "walk_ms"), counter("BM_SmallIndexWalkAndRgFiles", "files")));
        // Processor time: the first walk lists folders on several threads.
        const double walkCpu = counter("BM_IndexWalkAndRgFiles", "cpu_ms");
        const double rescan = over(counter("BM_IndexWalkAndRgFiles", "rescan_cpu_ms"), walkCpu);
        const double newFile = bench::counterOf(runs, "BM_FindNewFile", "medianSeconds");
        const double grew = bench::counterOf(runs, "BM_SweepHandsMemoryBack", "grew_MiB");
        const double keptShare =
            grew > 0 ? std::max(0.0, bench::counterOf(runs, "BM_SweepHandsMemoryBack", "kept_MiB")) / grew : -1.0;
        char line[1000];
        std::snprintf(
            line, sizeof line,
            "ratio vs rg: literal %.2fx, caseless %.2fx, regex %.2fx, walk %.2fx (%.0f ms vs rg --files "
            "%.0f ms, medians of 5 alternating rounds; at a tenth of the files %.2fx, %.0f ms vs %.0f ms; "
            "per file %.2f of that; goals: walk at most 0.8, per file at most 1.2 of a tenth's, "
            "regex 2.0); a rescan of every folder (%.0f) %.2f of the walk's processor time (goal at most "
            "1.0); index %.1f "
            "MB; new file found in %.2f s median (in %.0f files; %zu files, %.0f MB); the idle sweep hands back all "
            "but "
            "%.2f of the %.0f MiB an index took",
            literal, caseless, regex, walk, counter("BM_IndexWalkAndRgFiles", "walk_ms"),
            counter("BM_IndexWalkAndRgFiles", "rg_ms"), smallWalk, counter("BM_SmallIndexWalkAndRgFiles", "walk_ms"),
            counter("BM_SmallIndexWalkAndRgFiles", "rg_ms"), growth, counter("BM_IndexWalkAndRgFiles", "folders"),
            rescan, counter("BM_IndexWalkAndRgFiles", "indexMB"), newFile, counter("BM_FindNewFile", "files"),
            tree().files, static_cast<double>(tree().bytes) / (1024.0 * 1024.0), keptShare, grew);
        return bench::withGoals(
            line,
            {bench::atMost("walk_over_rg_files", walk, 0.8), bench::atMost("walk_per_file_over_tenth", growth, 1.2),
             bench::noGoal("tenth_walk_over_rg_files", smallWalk), bench::noGoal("literal_over_rg", literal),
             bench::noGoal("caseless_over_rg", caseless), bench::atMost("regex_over_rg", regex, 2.0),
             bench::atMost("rescan_over_walk", rescan, 1.0), bench::noGoal("new_file_found_s", newFile),
             bench::atMost("memory_kept_after_sweep", keptShare, 0.3)});
    });
}
