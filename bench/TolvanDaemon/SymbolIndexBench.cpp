// The symbol index of a generated tree of about 5,000 source files in four
// pack languages: building it against universal-ctags on the same tree, the
// tree's parse alone (the floor under the build's CPU time), symbol search
// over 100,000 symbols, go to definition in a 1,000-line file, loading the
// root's cache file, and the loaded index's memory. The build's processor
// time is split into shares, each measured on one thread over the same texts:
// the parse, the tags query over the trees, the facts, and the rest (reading
// the files, the table and its cache file). The tree size can be
// lowered with TOLVAN_SYMBOL_BENCH_FILES for a quick run; TOLVAN_BENCH_ROUNDS
// sets the alternating build and ctags rounds (7 by default, at least 5).

#include "TolvanDaemon/symbols/SymbolIndex.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <tree_sitter/api.h>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanSymbols/grammar/Grammar.h"
#include "TolvanSymbols/index/PackLanguages.h"
#include "TolvanSymbols/index/SymbolIndexFile.h"
#include "TolvanSymbols/index/SymbolSearch.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/scan/SymbolScanner.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "bench/support/BenchSummary.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

extern char** environ;

namespace tolvan {
namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::size_t fileCount() {
    const char* env = std::getenv("TOLVAN_SYMBOL_BENCH_FILES");
    return env ? static_cast<std::size_t>(std::max(10, std::atoi(env))) : 5000;
}

// A plain file index over the generated folder.
class BenchFileIndex final : public SymbolFileIndex {
public:
    explicit BenchFileIndex(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    bool touch(const std::string&, const std::string&, bool) override { return true; }
    FileIndexSnapshot snapshot(const std::string&, const std::string&, bool) override { return {paths_, 1}; }
    std::vector<std::string> expire(std::optional<double>, Timestamp) override { return {}; }
    std::set<std::string> recentlyOpen(Timestamp) override { return {}; }
    void addListener(Listener) override {}
    void unload(const std::string&) override {}
    void warm(const std::string&, const std::string&, bool) override {}

private:
    std::vector<std::string> paths_;
};

struct Tree {
    std::filesystem::path dir;
    std::vector<std::string> paths;
    std::string bigFile;        // 1,000 lines of C
    std::int64_t callLine = 0;  // a call of a function declared elsewhere
    std::int64_t callColumn = 0;
    std::string callee;
};

const char* const kWords[] = {"parse",  "render", "load",   "store",   "queue",  "index",   "token",  "frame",
                              "buffer", "client", "server", "session", "cache",  "record",  "widget", "layout",
                              "stream", "filter", "report", "socket",  "config", "handler", "module", "vector"};

std::string nameOf(std::mt19937& rng, const char* prefix) {
    std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1);
    return std::string(prefix) + kWords[word(rng)] + "_" + kWords[word(rng)] + std::to_string(rng() % 1000);
}

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

const Tree& tree() {
    static const Tree made = [] {
        Tree t;
        t.dir = std::filesystem::temp_directory_path() / ("tolvan-symbol-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(t.dir);
        std::mt19937 rng(20240611);
        const std::size_t files = fileCount();
        for (std::size_t i = 0; i < files; ++i) {
            const std::string folder = "pkg" + std::to_string(i % 40) + "/sub" + std::to_string(i % 7) + "/";
            std::string text;
            std::string path;
            switch (i % 4) {
                case 0:
                    path = folder + "unit" + std::to_string(i) + ".c";
                    for (int f = 0; f < 12; ++f)
                        text += "static int " + nameOf(rng, "c_") +
                                "(int a, int b) {\n  int x = a + b;\n  return x * 2;\n}\n\n";
                    text += "struct " + nameOf(rng, "S") + " { int a; int b; };\n";
                    break;
                case 1:
                    path = folder + "mod" + std::to_string(i) + ".py";
                    text += "class " + nameOf(rng, "P") + ":\n";
                    for (int f = 0; f < 10; ++f)
                        text += "    def " + nameOf(rng, "m_") + "(self, a):\n        return a + 1\n\n";
                    for (int f = 0; f < 4; ++f) text += "def " + nameOf(rng, "f_") + "(x):\n    return x\n\n";
                    break;
                case 2:
                    path = folder + "file" + std::to_string(i) + ".go";
                    text += "package p" + std::to_string(i % 40) + "\n\n";
                    text += "type " + nameOf(rng, "G") + " struct {\n\tA int\n}\n\n";
                    for (int f = 0; f < 10; ++f)
                        text += "func " + nameOf(rng, "G") + "(a int) int {\n\treturn a + 1\n}\n\n";
                    break;
                default:
                    path = folder + "script" + std::to_string(i) + ".js";
                    text += "class " + nameOf(rng, "J") + " {\n";
                    for (int f = 0; f < 8; ++f) text += "  " + nameOf(rng, "j_") + "(a) {\n    return a + 1;\n  }\n";
                    text += "}\n";
                    for (int f = 0; f < 4; ++f) text += "function " + nameOf(rng, "fn_") + "(x) {\n  return x;\n}\n";
                    break;
            }
            write(t.dir / path, text);
            t.paths.push_back(path);
        }
        // The go-to-definition file: 1,000 lines that call a function of another file.
        t.callee = "shared_target_function";
        write(t.dir / "lib/target.c", "int " + t.callee + "(int a) {\n  return a;\n}\n");
        t.paths.push_back("lib/target.c");
        std::string big;
        for (int line = 1; line <= 1000; ++line) {
            if (line == 500) {
                big += "int caller(void) { return " + t.callee + "(1); }\n";
                t.callLine = line;
                t.callColumn = static_cast<std::int64_t>(std::string("int caller(void) { return ").size());
            } else {
                big += "static int filler" + std::to_string(line) + "(int a) { return a + " + std::to_string(line) +
                       "; }\n";
            }
        }
        t.bigFile = "lib/big.c";
        write(t.dir / t.bigFile, big);
        t.paths.push_back(t.bigFile);
        return t;
    }();
    return made;
}

struct Grammars {
    testing::RegisteredGrammars registered{"c", "python", "go", "javascript"};
};
const Grammars& grammars() {
    static const Grammars g;
    return g;
}

std::unique_ptr<SymbolIndex> makeIndex(const std::optional<std::filesystem::path>& cacheDir) {
    SymbolIndex::Options options;
    options.files = std::make_shared<BenchFileIndex>(tree().paths);
    options.languages = std::make_shared<const PackLanguages>();
    options.cacheDir = cacheDir;
    options.backgroundThreads = false;
    return std::make_unique<SymbolIndex>(std::move(options));
}

double buildMillis = -1;
double ctagsMillis = -1;
double buildCpuMillis = -1;  // user and system time of the build's threads
double ctagsCpuMillis = -1;
double parseCpuMillis = -1;  // the tree's files parsed, and nothing else, on one thread
double tagsCpuMillis = -1;   // parsed and their tags read, on one thread
double scanCpuMillis = -1;   // parsed, tags and facts read, as a build's worker scans
double searchMedian = -1;
double definitionMedian = -1;
double loadMillis = -1;
double indexMB = -1;
double estimatedMB = -1;
std::int64_t indexedSymbols = 0;

std::int64_t roundCount() {
    const char* env = std::getenv("TOLVAN_BENCH_ROUNDS");
    const long long value = env ? std::atoll(env) : 0;
    return value >= 5 ? value : 7;
}

double cpuMillisOf(const struct rusage& usage) {
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double cpuMillis() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return cpuMillisOf(usage);
}

// ctags -R over the tree, its errors thrown away. Spawned without a fork of
// this process: a fork would leave the next build paying copy-on-write
// faults on the index's memory. `cpuMs` gets the child's user and system time.
bool runCtags(const std::filesystem::path& tags, double& cpuMs) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "ctags";
    std::string recurse = "-R";
    std::string output = "-f";
    std::string file = tags.string();
    std::string dir = tree().dir.string();
    char* argv[] = {program.data(), recurse.data(), output.data(), file.data(), dir.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "ctags", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0) {}
    cpuMs = cpuMillisOf(usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The build and ctags alternate round by round (the build first in even
// rounds), so a change in the machine's load falls on both; each side's
// figure is the median of its rounds. Every build starts from a new index
// with no cache file, as a root's first build does.
void BM_BuildIndexAndCtags(benchmark::State& state) {
    grammars();
    const std::string root = std::filesystem::canonical(tree().dir).string();
    const std::filesystem::path tags = tree().dir.string() + ".tags";
    const std::int64_t rounds = roundCount();
    std::vector<double> builds;
    std::vector<double> builtCpu;
    std::vector<double> ctags;
    std::vector<double> ctagsCpu;
    const auto timeBuild = [&] {
        auto index = makeIndex(std::nullopt);
        const double cpu = cpuMillis();
        const auto start = Clock::now();
        const SymbolTablePtr table = index->table("bench", root, false);
        builds.push_back(millisSince(start));
        builtCpu.push_back(cpuMillis() - cpu);
        indexedSymbols = table->symbolCount;
        index->waitForBuilds();
    };
    const auto timeCtags = [&] {
        const auto start = Clock::now();
        double cpu = -1;
        if (!runCtags(tags, cpu)) state.SkipWithError("ctags failed");
        ctags.push_back(millisSince(start));
        ctagsCpu.push_back(cpu);
    };
    for (auto _ : state) {
        for (std::int64_t round = 0; round < rounds; ++round) {
            if (round % 2 == 0) {
                timeBuild();
                timeCtags();
            } else {
                timeCtags();
                timeBuild();
            }
        }
        state.SetIterationTime(median(builds) / 1000.0);
    }
    buildMillis = median(builds);
    ctagsMillis = median(ctags);
    buildCpuMillis = median(builtCpu);
    ctagsCpuMillis = median(ctagsCpu);
    state.counters["build_ms"] = buildMillis;
    state.counters["build_cpu_ms"] = buildCpuMillis;
    state.counters["ctags_ms"] = ctagsMillis;
    state.counters["ctags_cpu_ms"] = ctagsCpuMillis;
    state.counters["symbols"] = static_cast<double>(indexedSymbols);
    std::filesystem::remove(tags);
}
BENCHMARK(BM_BuildIndexAndCtags)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The parse alone, the floor under the build's CPU time: every file of the
// tree parsed on this thread and its tree freed, the texts read beforehand
// and nothing read from the trees. Against ctags' CPU time it says how much
// of the build's time the rest (tags, facts, the table) may take at most.
void BM_ParseOnly(benchmark::State& state) {
    grammars();
    struct Text {
        std::string bytes;
        std::shared_ptr<const CompiledPack> compiled;
    };
    std::vector<Text> texts;
    for (const std::string& path : tree().paths) {
        const LanguagePack* pack = LanguagePacks::availablePack(path);
        std::shared_ptr<const CompiledPack> compiled = pack ? CompiledPack::compiled(*pack) : nullptr;
        if (!compiled) continue;
        std::ifstream in(tree().dir / path, std::ios::binary);
        texts.push_back({std::string((std::istreambuf_iterator<char>(in)), {}), std::move(compiled)});
    }
    // One parser per grammar, lent for the whole run, as a scan worker keeps them.
    std::map<const Grammar*, std::pair<std::shared_ptr<Grammar>, TSParser*>> parsers;
    for (const Text& text : texts) {
        const std::shared_ptr<Grammar>& grammar = text.compiled->grammar();
        if (!parsers.contains(grammar.get())) parsers.emplace(grammar.get(), std::make_pair(grammar, grammar->lend()));
    }
    const auto parseAll = [&] {
        for (const Text& text : texts) {
            TSParser* parser = parsers.at(text.compiled->grammar().get()).second;
            if (parser == nullptr) continue;
            TSTree* parsed = ts_parser_parse_string(parser, nullptr, text.bytes.data(),
                                                    static_cast<std::uint32_t>(text.bytes.size()));
            ts_parser_reset(parser);
            ts_tree_delete(parsed);
        }
    };
    parseAll();  // loads what a first parse of each grammar loads
    std::vector<double> cpu;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const double before = cpuMillis();
            parseAll();
            cpu.push_back(cpuMillis() - before);
        }
    }
    for (auto& [identity, held] : parsers)
        if (held.second != nullptr) held.first->giveBack(held.second);
    parseCpuMillis = median(cpu);
    state.counters["parse_cpu_ms"] = parseCpuMillis;
    state.counters["files"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_ParseOnly)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same texts through the tags scanner alone and through a build's own
// scanner (tags and facts), each on this thread: against the parse alone,
// what the query and the facts add.
void BM_ScanShares(benchmark::State& state) {
    grammars();
    struct Text {
        std::string path;
        std::string bytes;
    };
    std::vector<Text> texts;
    for (const std::string& path : tree().paths) {
        std::ifstream in(tree().dir / path, std::ios::binary);
        texts.push_back({path, std::string((std::istreambuf_iterator<char>(in)), {})});
    }
    const std::string root = std::filesystem::canonical(tree().dir).string();
    SymbolScanner tags;
    const auto tagsAll = [&] {
        std::size_t symbols = 0;
        for (const Text& text : texts)
            if (const auto found = tags.symbols(text.bytes, text.path)) symbols += found->size();
        return symbols;
    };
    const PackLanguages languages;
    const std::unique_ptr<SourceScanner> scanner = languages.newScanner();
    const auto scanAll = [&] {
        std::size_t symbols = 0;
        for (const Text& text : texts) symbols += scanner->scan(text.path, text.bytes, root).symbols.size();
        return symbols;
    };
    tagsAll();
    scanAll();
    std::vector<double> tagsCpu;
    std::vector<double> scanCpu;
    std::size_t symbols = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            double before = cpuMillis();
            symbols += tagsAll();
            tagsCpu.push_back(cpuMillis() - before);
            before = cpuMillis();
            symbols += scanAll();
            scanCpu.push_back(cpuMillis() - before);
        }
    }
    benchmark::DoNotOptimize(symbols);
    tagsCpuMillis = median(tagsCpu);
    scanCpuMillis = median(scanCpu);
    state.counters["tags_cpu_ms"] = tagsCpuMillis;
    state.counters["scan_cpu_ms"] = scanCpuMillis;
}
BENCHMARK(BM_ScanShares)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Search100k(benchmark::State& state) {
    SymbolTable table;
    std::mt19937 rng(7);
    for (int file = 0; file < 2000; ++file) {
        SymbolFile f{0, 0, {}, {}, "c@1"};
        for (int s = 0; s < 50; ++s)
            f.symbols.push_back({nameOf(rng, s % 5 == 0 ? "Type" : "fn_"),
                                 s % 5 == 0 ? SymbolKind::Class : SymbolKind::Function, s + 1, 0, std::nullopt, "sig",
                                 std::nullopt});
        table.update("src/f" + std::to_string(file) + ".c", std::move(f));
    }
    const char* const queries[] = {"parse", "rndr", "cache_load", "Typewidget", "sock", "fnbuf", "q", "index_token"};
    std::vector<double> times;
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const char* q : queries) {
            const auto start = Clock::now();
            hits += SymbolSearch::search(table, q, 50, "r").size();
            times.push_back(millisSince(start));
        }
    }
    searchMedian = median(times);
    state.counters["median_ms"] = searchMedian;
    state.counters["symbols"] = static_cast<double>(table.symbolCount);
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Search100k)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GoToDefinition(benchmark::State& state) {
    grammars();
    const std::string root = std::filesystem::canonical(tree().dir).string();
    auto index = makeIndex(std::nullopt);
    index->table("bench", root, false);
    const SymbolContext context{.path = tree().bigFile, .line = tree().callLine, .column = tree().callColumn};
    std::vector<double> times;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        found += index->definitions("bench", root, false, tree().callee, context).size();
        times.push_back(millisSince(start));
    }
    definitionMedian = median(times);
    state.counters["median_ms"] = definitionMedian;
    state.counters["hits"] = static_cast<double>(found) / static_cast<double>(times.size());
}
BENCHMARK(BM_GoToDefinition)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

long residentKB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

void BM_LoadCacheFile(benchmark::State& state) {
    grammars();
    const std::string root = std::filesystem::canonical(tree().dir).string();
    const std::filesystem::path cacheDir = tree().dir.string() + ".index";
    {
        auto index = makeIndex(cacheDir);
        index->table("bench", root, false);
        index->flushCacheWrites();
        index->waitForBuilds();
    }
    std::ifstream in(cacheDir / "bench.bin", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<double> times;
    for (auto _ : state) {
        const long before = residentKB();
        const auto start = Clock::now();
        auto table = decodeSymbolTable(bytes, root);
        times.push_back(millisSince(start));
        if (!table) state.SkipWithError("the cache file did not decode");
        // Later rounds reuse the memory the first one freed: only the first counts.
        if (times.size() == 1) {
            indexMB = static_cast<double>(residentKB() - before) / 1024.0;
            estimatedMB = table ? static_cast<double>(SymbolIndex::estimatedBytes(*table)) / 1048576.0 : -1;
        }
        benchmark::DoNotOptimize(table);
    }
    loadMillis = median(times);
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1048576.0;
    std::filesystem::remove_all(cacheDir);
}
BENCHMARK(BM_LoadCacheFile)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    const int rc = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using namespace tolvan;
        const double wall = ctagsMillis > 0 && buildMillis >= 0 ? buildMillis / ctagsMillis : -1.0;
        const double cpu = ctagsCpuMillis > 0 && buildCpuMillis >= 0 ? buildCpuMillis / ctagsCpuMillis : -1.0;
        const double parse = ctagsCpuMillis > 0 && parseCpuMillis >= 0 ? parseCpuMillis / ctagsCpuMillis : -1.0;
        // Shares of the build's processor time; the rest is what the build
        // spends beyond a single-threaded scan of the same texts.
        const auto share = [](double part) { return buildCpuMillis > 0 && part >= 0 ? part / buildCpuMillis : -1.0; };
        const double parseShare = share(parseCpuMillis);
        const double queryShare = tagsCpuMillis >= parseCpuMillis ? share(tagsCpuMillis - parseCpuMillis) : -1.0;
        const double factsShare = scanCpuMillis >= tagsCpuMillis ? share(scanCpuMillis - tagsCpuMillis) : -1.0;
        const double restShare = buildCpuMillis >= scanCpuMillis ? share(buildCpuMillis - scanCpuMillis) : -1.0;
        char line[1100];
        std::snprintf(line, sizeof line,
                      "ratio %.2f (index build %.0f ms vs ctags -R %.0f ms, %zu files, %lld symbols, medians of %lld "
                      "alternating rounds; goal at most 1.0, the floor being the parse; it was 0.5); CPU time ratio "
                      "%.2f (%.0f ms vs %.0f ms; goal at most 2.0, it was 1.0); the parse alone %.0f ms CPU, %.2f of "
                      "ctags' CPU time; shares of the build's CPU time: parse %.2f, query %.2f, facts %.2f, reading "
                      "and writing %.2f; search median %.2f ms (100k "
                      "symbols); definition median %.2f ms (1000-line file); cache load %.1f ms; loaded index %.1f MB "
                      "resident (%.1f MB estimated)",
                      wall, buildMillis, ctagsMillis, tree().paths.size(), static_cast<long long>(indexedSymbols),
                      static_cast<long long>(roundCount()), cpu, buildCpuMillis, ctagsCpuMillis, parseCpuMillis, parse,
                      parseShare, queryShare, factsShare, restShare, searchMedian, definitionMedian, loadMillis,
                      indexMB, estimatedMB);
        using namespace tolvan::bench;
        return withGoals(line, {atMost("build_over_ctags", wall, 1.0), atMost("build_cpu_over_ctags_cpu", cpu, 2.0),
                                noGoal("parse_cpu_over_ctags_cpu", parse), noGoal("parse_share", parseShare),
                                noGoal("query_share", queryShare), noGoal("facts_share", factsShare),
                                noGoal("rest_share", restShare), noGoal("search_median_ms", searchMedian),
                                noGoal("definition_median_ms", definitionMedian), noGoal("cache_load_ms", loadMillis),
                                noGoal("loaded_index_MB", indexMB)});
    });
    std::error_code ignored;
    std::filesystem::remove_all(tolvan::tree().dir, ignored);
    return rc;
}
