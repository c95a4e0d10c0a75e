// The symbol index's build on two trees: the bench's generated tree of
// about 5,000 source files in four pack languages, and a real one, the
// sources of Debian's linux-source-6.1 and glibc-source packages (installed
// by scripts/setup, unpacked once into
// ${XDG_CACHE_HOME:-~/.cache}/tolvanbox/bench/real-root; absent, its figures
// are none). Each build is held against its floor, the reading and parsing
// of the same files with the same grammars on as many worker threads as the
// build scans with (a file no build parses, far too large or mostly long
// lines, is only read), and against `ctags -R` over the tree's folder (for
// information: the build is to be ahead of it on the whole machine). The
// build, the floor, ctags, the trees a build makes, the tags scan alone and
// a build's own scan (tags and facts), the last three on the build's number
// of workers too, alternate round by round in one loop, each round starting
// at the next of them, so a change in the machine's load falls on all; each
// figure is a ratio of the medians. The build and its floor, whose ratios
// are the goals, run in three rounds, and in up to TOLVAN_BENCH_ROUNDS while
// the run is young and their spread wide, or the tree small; the passes
// the shares and ctags come from, steadier since each is timed within one
// pass, run in the first two, so the real tree's run fits a report's time on
// two processors. The build's processor time is split into shares from the
// same rounds: the parse, the second readings of texts an
// error broke (the trees a build makes over a parse alone) and the tags
// query over the trees, both timed step by step on each worker's own clock
// in one pass, the facts, and the rest (the table, its threads and its cache
// file). Before the rounds, the symbols of each tree's folders are held
// against two references: readings past errors made window by window against
// whole readings, and C read with its annotation macros blanked against the
// same files read as written, where a symbol counts as lost only when ctags
// lists a definition of that name at that line outside any function, its
// place lies in no function's body of the blanked reading (the index keeps
// no locals), it is no macro of the table read as a name, and the blanked
// reading does not read its place as the type of a whole function's
// definition (a misreading as written, counted apart). Also: after both
// trees were added as roots of a file service, indexed and removed, the
// resident memory over what it was before, once the next sweep ran; symbol
// search over 100,000 symbols, go to definition in a 1,000-line file,
// loading the root's cache file as the box loads it (mapped) and the memory
// the loaded index holds. TOLVAN_SYMBOL_BENCH_FILES lowers the generated
// tree's size for a quick run; TOLVAN_BENCH_ROUNDS sets the most rounds of
// a build and its floor (5 by default, at least 3); TOLVAN_SYMBOL_BENCH_REAL
// names another folder as the real tree.

#include "TolvanDaemon/symbols/SymbolIndex.h"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <tree_sitter/api.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/SymbolFiles.h"
#include "TolvanDaemon/process/AllocatorLimits.h"
#include "TolvanDaemon/symbols/SymbolScan.h"
#include "TolvanSymbols/grammar/Grammar.h"
#include "TolvanSymbols/index/PackLanguages.h"
#include "TolvanSymbols/index/SymbolIndexFile.h"
#include "TolvanSymbols/index/SymbolSearch.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/scan/SymbolScanner.h"
#include "TolvanSymbols/syntax/AnnotationMacros.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "TolvanSymbols/syntax/TreeRecovery.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/RealSources.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

extern char** environ;

namespace tolvan {
namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Of an even count, the mean of the middle two: the passes that run in two
// rounds would else take the slower reading always.
double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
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

// The files of a tree that the build reads, relative to its folder: those a
// pack of the registered grammars takes, in name order.
struct SourceTree {
    std::string name;
    std::filesystem::path dir;
    std::vector<std::string> paths;
    bool byTopFolder = false;  // its comparisons are told by top folder (the real root's linux/ and glibc/)
};

bool parsedByAGrammar(const std::string& path) {
    const LanguagePack* pack = LanguagePacks::availablePack(path);
    return pack != nullptr && CompiledPack::compiled(*pack) != nullptr;
}

const SourceTree& generatedTree() {
    static const SourceTree made = [] {
        grammars();
        SourceTree t{"generated", tree().dir, {}};
        for (const std::string& path : tree().paths)
            if (parsedByAGrammar(path)) t.paths.push_back(path);
        return t;
    }();
    return made;
}

const SourceTree* realTree() {
    static const std::optional<SourceTree> made = []() -> std::optional<SourceTree> {
        grammars();
        const char* named = std::getenv("TOLVAN_SYMBOL_BENCH_REAL");
        const std::optional<std::filesystem::path> dir =
            named != nullptr && *named != '\0' ? std::optional<std::filesystem::path>(named) : bench::realRoot();
        if (!dir || !std::filesystem::is_directory(*dir)) return std::nullopt;
        SourceTree t{"real", std::filesystem::canonical(*dir), {}, named == nullptr || *named == '\0'};
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(t.dir, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            if (it->is_directory() && it->path().filename() == ".git") {
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file() || it->is_symlink()) continue;
            const std::string path = std::filesystem::relative(it->path(), t.dir).string();
            if (parsedByAGrammar(path)) t.paths.push_back(path);
        }
        std::sort(t.paths.begin(), t.paths.end());
        if (t.paths.empty()) return std::nullopt;
        return t;
    }();
    return made ? &*made : nullptr;
}

std::unique_ptr<SymbolIndex> makeIndex(const std::vector<std::string>& paths,
                                       const std::optional<std::filesystem::path>& cacheDir) {
    SymbolIndex::Options options;
    options.files = std::make_shared<BenchFileIndex>(paths);
    options.languages = std::make_shared<const PackLanguages>();
    options.cacheDir = cacheDir;
    options.backgroundThreads = false;
    return std::make_unique<SymbolIndex>(std::move(options));
}

std::unique_ptr<SymbolIndex> makeIndex(const std::optional<std::filesystem::path>& cacheDir) {
    return makeIndex(tree().paths, cacheDir);
}

// The most rounds of a build and its floor.
std::int64_t roundCount() {
    const char* env = std::getenv("TOLVAN_BENCH_ROUNDS");
    const long long value = env ? std::atoll(env) : 0;
    return value >= 3 ? value : 5;
}

// Every tree's build and floor run this many rounds at least; the passes
// the shares and ctags come from run this many.
constexpr std::int64_t kLeastRounds = 3;
constexpr std::int64_t kSideRounds = 2;
// A round past the least is run only while the build's or the floor's
// readings spread over more than this part of their median, and only before
// the run is this old: the report gives a program 30 minutes.
constexpr double kWideSpread = 0.05;
constexpr std::chrono::minutes kLateForMoreRounds{15};
// A tree whose first round of every pass takes less than this runs every
// pass in every round, and every round, as its figures move most with a
// burst of other work.
constexpr std::chrono::seconds kCheapTree{30};
const Clock::time_point kRunStart = Clock::now();

// How far a figure's readings spread: their range over their median.
double spreadOf(const std::vector<double>& values) {
    if (values.empty()) return 0;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double middle = median(values);
    return middle > 0 ? (*high - *low) / middle : 0;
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

// The calling thread's processor time.
double threadCpuMillis() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A program run in `dir`, its output and errors thrown away. Spawned without
// a fork of this process: a fork would leave the next build paying
// copy-on-write faults on the index's memory. `cpuMs` gets the child's user
// and system time.
bool runIn(const std::filesystem::path& dir, std::vector<std::string> args, double& cpuMs) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0) {}
    cpuMs = cpuMillisOf(usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// `ctags -R` over the tree's folder, as a person indexes a tree with it.
bool runCtags(const SourceTree& source, const std::filesystem::path& tags, double& cpuMs) {
    return runIn(source.dir, {"ctags", "-R", "-f", tags.string(), "."}, cpuMs);
}

// The definitions ctags lists outside any function in the files of `list`,
// as "path\tname\tline"; none when ctags did not run.
std::optional<std::set<std::string>> ctagsDefinitions(const SourceTree& source, const std::filesystem::path& list,
                                                      const std::filesystem::path& tags) {
    double cpu = 0;
    if (!runIn(source.dir, {"ctags", "--fields=+n", "-f", tags.string(), "-L", list.string()}, cpu))
        return std::nullopt;
    std::set<std::string> out;
    std::ifstream in(tags);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("!_")) continue;
        const std::size_t name = line.find('\t');
        const std::size_t path = line.find('\t', name + 1);
        const std::size_t at = line.find("\tline:");
        if (path == std::string::npos || at == std::string::npos || line.find("\tfunction:") != std::string::npos)
            continue;
        out.insert(line.substr(name + 1, path - name - 1) + "\t" + line.substr(0, name) + "\t" +
                   std::to_string(std::atoll(line.c_str() + at + 6)));
    }
    return out;
}

std::string readWhole(const std::filesystem::path& file) {
    std::string bytes;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + at, bytes.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        bytes.resize(at);
    }
    ::close(fd);
    return bytes;
}

double searchMedian = -1;
double definitionMedian = -1;
double loadMillis = -1;
double indexMB = -1;
double estimatedMB = -1;

// One tree's figures: the medians of its rounds.
struct TreeFigures {
    bool measured = false;
    std::size_t files = 0;
    std::int64_t symbols = 0;
    double buildMs = -1;
    double buildCpuMs = -1;
    double floorCpuMs = -1;  // read and parsed, on as many workers as the build
    // Of one pass that makes each file's tree as a build does, on the same
    // workers, each worker's own processor time in each step, added up: the
    // second readings (the tree made, less a parse alone of the same text)
    // and the tags found over the tree made.
    double readingsCpuMs = -1;
    double queryCpuMs = -1;
    std::size_t secondReadings = 0;  // the files read again past an error
    // The symbols a scan that reads window by window lists against those of
    // whole readings of the same texts: missing, and more.
    std::int64_t symbolsLost = -1;
    std::int64_t symbolsGained = -1;
    // C read with its annotation macros blanked against the same files read
    // as written, by top folder: the symbols lost, more, and those dropped
    // that were no definitions (a macro of the table read as a name, a
    // local, or a name ctags lists no definition of there).
    struct Blanking {
        std::int64_t files = 0;
        std::int64_t asWritten = 0;
        std::int64_t lost = 0;
        std::int64_t more = 0;
        std::int64_t dropped = 0;
        std::int64_t misread = 0;
    };
    std::map<std::string, Blanking> blanking;
    bool blankingMeasured = false;
    std::int64_t lostToBlanking() const {
        if (!blankingMeasured) return -1;
        std::int64_t lost = 0;
        for (const auto& [folder, counts] : blanking) lost += counts.lost;
        return lost;
    }
    double tagsCpuMs = -1;  // read, parsed and its tags found, as above
    double scanCpuMs = -1;  // read, parsed, tags and facts, as a build's workers scan
    double ctagsMs = -1;
    double ctagsCpuMs = -1;
    std::int64_t rounds = 0;      // of the build and its floor
    std::int64_t sideRounds = 0;  // of the other passes

    double ratio(double a, double b) const { return measured && a >= 0 && b > 0 ? a / b : -1.0; }
    double share(double part) const { return ratio(std::max(0.0, part), buildCpuMs); }
};
TreeFigures generatedFigures;
TreeFigures realFigures;

// Whether the name at `line` and `column` lies in the body of a function
// of the reading that holds it: a local, which no reading keeps.
bool insideFunctionBody(SyntaxTree& tree, std::int64_t line, std::int64_t column) {
    const std::optional<std::int64_t> offset = tree.offset(line, column);
    if (!offset) return false;
    const SyntaxTree& reading = tree.readingAt(static_cast<std::size_t>(*offset));
    for (std::optional<SyntaxNode> node = reading.node(*offset); node; node = node->parent()) {
        if (!reading.pack().functions.contains(node->type())) continue;
        const std::optional<SyntaxNode> body = node->child("body");
        if (!body || (body->startByte() <= *offset && *offset < body->endByte())) return true;
    }
    return false;
}

// Whether the name at `line` and `column` lies in the type of a function
// definition that the reading holding it read without an error: a macro
// written where the return type stands (`ElfW(Addr) f (...)`, or a macro
// that writes the type, `libc_freeres_fn (f)`), which a reading as written
// took for the function's own name.
bool typeOfAFunction(SyntaxTree& tree, std::int64_t line, std::int64_t column) {
    const std::optional<std::int64_t> offset = tree.offset(line, column);
    if (!offset) return false;
    const SyntaxTree& reading = tree.readingAt(static_cast<std::size_t>(*offset));
    for (std::optional<SyntaxNode> node = reading.node(*offset); node; node = node->parent()) {
        if (!reading.pack().functions.contains(node->type())) continue;
        const std::optional<SyntaxNode> type = node->child("type");
        return !node->hasError() && type && type->startByte() <= *offset && *offset < type->endByte();
    }
    return false;
}

// The build, its floor, ctags and the two scans, alternating
// round by round; every build starts from a new index with no cache file, as
// a root's first build does.
void measureTree(benchmark::State& state, const SourceTree& source, TreeFigures& figures) {
    grammars();
    const std::string root = source.dir.string();
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("tolvan-symbol-bench-" + source.name + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    const std::filesystem::path list = scratch / "files";
    {
        std::ofstream out(list);
        for (const std::string& path : source.paths) out << path << "\n";
    }
    const std::filesystem::path tags = scratch / "tags";

    // The floor and the two scans run on as many workers as the build runs,
    // each taking the next file, so both sides pay the same for sharing the
    // processors' caches and clocks: on one thread the floor ran faster per
    // file than any of the build's workers could.
    const std::size_t workerCount = std::max<std::size_t>(1, std::min<std::size_t>(scanWorkers(), source.paths.size()));
    const auto onWorkers = [&](const std::function<void(std::size_t worker, std::size_t file)>& job) {
        std::atomic<std::size_t> next{0};
        const auto work = [&](std::size_t worker) {
            for (std::size_t i = next++; i < source.paths.size(); i = next++) job(worker, i);
        };
        std::vector<std::jthread> threads;
        for (std::size_t w = 1; w < workerCount; ++w) threads.emplace_back(work, w);
        work(0);
    };

    // One parser per grammar and worker, lent for the whole run, as a scan worker keeps them.
    struct Lent {
        std::shared_ptr<Grammar> grammar;
        TSParser* parser = nullptr;
    };
    std::vector<std::shared_ptr<Grammar>> grammarOf;
    for (const std::string& path : source.paths)
        grammarOf.push_back(CompiledPack::compiled(*LanguagePacks::availablePack(path))->grammar());
    std::vector<std::map<const Grammar*, Lent>> parsers(workerCount);
    std::vector<std::vector<TSParser*>> parserOf(workerCount);
    for (std::size_t w = 0; w < workerCount; ++w)
        for (const std::shared_ptr<Grammar>& grammar : grammarOf) {
            auto it = parsers[w].find(grammar.get());
            if (it == parsers[w].end()) it = parsers[w].emplace(grammar.get(), Lent{grammar, grammar->lend()}).first;
            parserOf[w].push_back(it->second.parser);
        }
    const auto floorPass = [&] {
        onWorkers([&](std::size_t worker, std::size_t i) {
            const std::string bytes = readWhole(source.dir / source.paths[i]);
            TSParser* parser = parserOf[worker][i];
            // What no build parses (far too large, or mostly long lines) is read only.
            if (parser == nullptr || bytes.size() > SyntaxTree::kMaxBytes || SyntaxTree::isMostlyLongLines(bytes))
                return;
            TSTree* parsed =
                ts_parser_parse_string(parser, nullptr, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            ts_parser_reset(parser);
            ts_tree_delete(parsed);
        });
    };
    std::vector<std::unique_ptr<SymbolScanner>> tagsScanners;
    for (std::size_t w = 0; w < workerCount; ++w) tagsScanners.push_back(std::make_unique<SymbolScanner>());
    // The trees a build makes, parsed and read again without the spans an
    // error broke where it swallowed the statements after it, and their
    // tags, each step timed on its worker's own clock: a difference of two
    // passes' medians drowned steps of a few hundredths of the build in the
    // passes' own spread.
    struct Steps {
        double parse = 0;  // a parse alone, its tree deleted, as the floor's
        double make = 0;   // the tree made and, after its tags, deleted
        double tags = 0;
        std::size_t readings = 0;
    };
    const auto splitPass = [&] {
        std::vector<Steps> steps(workerCount);
        onWorkers([&](std::size_t worker, std::size_t i) {
            std::string bytes = readWhole(source.dir / source.paths[i]);
            TSParser* parser = parserOf[worker][i];
            if (parser == nullptr || bytes.empty() || bytes.size() > SyntaxTree::kMaxBytes ||
                SyntaxTree::isMostlyLongLines(bytes))
                return;
            Steps& own = steps[worker];
            double at = threadCpuMillis();
            const auto lap = [&at](double& into) {
                const double now = threadCpuMillis();
                into += now - at;
                at = now;
            };
            TSTree* alone =
                ts_parser_parse_string(parser, nullptr, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            ts_parser_reset(parser);
            ts_tree_delete(alone);
            lap(own.parse);
            const LanguagePack& pack = *LanguagePacks::availablePack(source.paths[i]);
            if (!pack.references) {
                // A build reads no facts of such a file: its readings past
                // an error are made window by window and no tree of the whole
                // text is kept. Its tags are the scan's time less those
                // readings, made again by the scan.
                std::string_view text = bytes;
                std::optional<std::string> mended;
                TSTree* first = SyntaxTree::readFirst(parser, pack, text, mended);
                const std::optional<WindowedRecovery> recovered =
                    first == nullptr
                        ? std::nullopt
                        : WindowedRecovery::recover(parser, text, std::shared_ptr<const TSTree>(first, ts_tree_delete));
                ts_parser_reset(parser);
                if (recovered) ++own.readings;
                const double made = threadCpuMillis() - at;
                lap(own.make);
                benchmark::DoNotOptimize(tagsScanners[worker]->symbols(bytes, pack).size());
                const double scanned = threadCpuMillis() - at;
                own.tags += std::max(0.0, scanned - made);
                return;
            }
            std::shared_ptr<SyntaxTree> tree = SyntaxTree::make(std::move(bytes), CompiledPack::compiled(pack), parser);
            ts_parser_reset(parser);
            lap(own.make);
            if (!tree) return;
            if (tree->firstReading() != nullptr) ++own.readings;
            benchmark::DoNotOptimize(tagsScanners[worker]->symbols(*tree).size());
            lap(own.tags);
            tree.reset();
            lap(own.make);
        });
        Steps all;
        for (const Steps& own : steps) {
            all.parse += own.parse;
            all.make += own.make;
            all.tags += own.tags;
            all.readings += own.readings;
        }
        return all;
    };
    const auto tagsPass = [&] {
        std::atomic<std::size_t> symbols{0};
        onWorkers([&](std::size_t worker, std::size_t i) {
            const std::string& path = source.paths[i];
            if (const auto found = tagsScanners[worker]->symbols(readWhole(source.dir / path), path))
                symbols += found->size();
        });
        benchmark::DoNotOptimize(symbols.load());
    };
    const PackLanguages languages;
    std::vector<std::unique_ptr<SourceScanner>> scanners;
    for (std::size_t w = 0; w < workerCount; ++w) scanners.push_back(languages.newScanner());
    const auto scanPass = [&] {
        std::atomic<std::size_t> symbols{0};
        onWorkers([&](std::size_t worker, std::size_t i) {
            const std::string& path = source.paths[i];
            symbols += scanners[worker]->scan(path, readWhole(source.dir / path), root).symbols.size();
        });
        benchmark::DoNotOptimize(symbols.load());
    };
    // The build's own scan once first: its scanners' first files cost them
    // more than later ones, and the scan runs in two rounds only. The check
    // after it reads every file through every grammar, so the rounds find
    // the page cache warm and every grammar loaded; it reads each tree once,
    // and window by window only where that reading was made again past an
    // error, since elsewhere a reading in windows is that same one reading.
    scanPass();
    {
        std::vector<std::unique_ptr<SymbolScanner>> asWritten;
        for (std::size_t w = 0; w < workerCount; ++w) {
            asWritten.push_back(std::make_unique<SymbolScanner>());
            asWritten.back()->setAnnotationsAsWritten(true);
        }
        {
            std::ofstream out(list);
            for (const std::string& path : source.paths)
                if (AnnotationMacros::appliesTo(LanguagePacks::availablePack(path)->id)) out << path << "\n";
        }
        const std::optional<std::set<std::string>> definitions = ctagsDefinitions(source, list, tags);
        std::atomic<std::int64_t> lost{0};
        std::atomic<std::int64_t> gained{0};
        std::mutex blankingLock;
        onWorkers([&](std::size_t worker, std::size_t i) {
            const std::string& path = source.paths[i];
            const LanguagePack& pack = *LanguagePacks::availablePack(path);
            std::string bytes = readWhole(source.dir / path);
            using Key = std::tuple<std::string, int, std::int64_t, std::int64_t>;
            const auto keys = [](const std::vector<SourceSymbol>& symbols) {
                std::vector<Key> out;
                for (const SourceSymbol& s : symbols)
                    out.emplace_back(s.name, static_cast<int>(s.kind), s.line, s.column);
                std::sort(out.begin(), out.end());
                return out;
            };
            const auto difference = [](const std::vector<Key>& a, const std::vector<Key>& b) {
                std::vector<Key> out;
                std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
                return out;
            };
            const std::vector<Key> written = AnnotationMacros::appliesTo(pack.id) && definitions
                                                 ? keys(asWritten[worker]->symbols(bytes, pack))
                                                 : std::vector<Key>{};
            const std::shared_ptr<SyntaxTree> tree = SyntaxTree::parse(std::string(bytes), pack);
            const std::vector<Key> whole =
                keys(tree ? tagsScanners[worker]->symbols(*tree) : std::vector<SourceSymbol>{});
            const std::vector<Key> windowed =
                tree && tree->firstReading() == nullptr ? whole : keys(tagsScanners[worker]->symbols(bytes, pack));
            lost += static_cast<std::int64_t>(difference(whole, windowed).size());
            gained += static_cast<std::int64_t>(difference(windowed, whole).size());
            if (!AnnotationMacros::appliesTo(pack.id) || !definitions) return;
            TreeFigures::Blanking counts{.files = 1, .asWritten = static_cast<std::int64_t>(written.size())};
            counts.more = static_cast<std::int64_t>(difference(windowed, written).size());
            for (const auto& [name, kind, line, column] : difference(written, windowed)) {
                const bool definition = definitions->contains(path + "\t" + name + "\t" + std::to_string(line));
                const bool local = tree && insideFunctionBody(*tree, line, column);
                if (AnnotationMacros::names(name) || !definition || local) {
                    ++counts.dropped;
                } else if (tree && typeOfAFunction(*tree, line, column)) {
                    ++counts.misread;
                } else {
                    ++counts.lost;
                    // Named on the error stream, so the figures line stays last.
                    const std::lock_guard<std::mutex> hold(blankingLock);
                    std::fprintf(stderr, "lost to blanking: %s:%lld %s\n", path.c_str(), static_cast<long long>(line),
                                 name.c_str());
                }
            }
            const std::size_t slash = path.find('/');
            const std::string folder = source.byTopFolder && slash != std::string::npos ? path.substr(0, slash) : "";
            const std::lock_guard<std::mutex> hold(blankingLock);
            TreeFigures::Blanking& into = figures.blanking[folder];
            into.files += counts.files;
            into.asWritten += counts.asWritten;
            into.lost += counts.lost;
            into.more += counts.more;
            into.dropped += counts.dropped;
            into.misread += counts.misread;
        });
        figures.symbolsLost = lost;
        figures.symbolsGained = gained;
        figures.blankingMeasured = definitions.has_value();
    }

    std::vector<double> builds, buildsCpu, floors, readingsCpu, queryCpu, tagsCpu, scansCpu, ctags, ctagsCpu;
    bool ctagsRan = true;
    // The build and its floor, whose ratios are the goals, then the passes
    // the shares and ctags come from.
    const std::vector<std::function<void()>> passes = {
        [&] {
            auto index = makeIndex(source.paths, std::nullopt);
            const double cpu = cpuMillis();
            const auto start = Clock::now();
            const SymbolTablePtr table = index->table("bench", root, false);
            builds.push_back(millisSince(start));
            buildsCpu.push_back(cpuMillis() - cpu);
            figures.symbols = table->symbolCount;
            index->waitForBuilds();
        },
        [&] {
            const double cpu = cpuMillis();
            floorPass();
            floors.push_back(cpuMillis() - cpu);
        },
        [&] {
            const auto start = Clock::now();
            double cpu = -1;
            ctagsRan = runCtags(source, tags, cpu) && ctagsRan;
            ctags.push_back(millisSince(start));
            ctagsCpu.push_back(cpu);
        },
        [&] {
            const Steps steps = splitPass();
            readingsCpu.push_back(steps.make - steps.parse);
            queryCpu.push_back(steps.tags);
            figures.secondReadings = steps.readings;
        },
        [&] {
            const double cpu = cpuMillis();
            tagsPass();
            tagsCpu.push_back(cpuMillis() - cpu);
        },
        [&] {
            const double cpu = cpuMillis();
            scanPass();
            scansCpu.push_back(cpuMillis() - cpu);
        },
    };
    constexpr std::size_t kGoalPasses = 2;
    const std::int64_t most = std::max(roundCount(), kLeastRounds);
    // A cheap tree gets every round too: its figures are the ones a burst
    // of other work moves most.
    bool cheapTree = false;
    const Clock::time_point roundsStart = Clock::now();
    const auto moreRounds = [&](std::int64_t done) {
        if (done < kLeastRounds) return true;
        if (done >= most || Clock::now() - kRunStart >= kLateForMoreRounds) return false;
        return cheapTree || spreadOf(builds) > kWideSpread || spreadOf(buildsCpu) > kWideSpread ||
               spreadOf(floors) > kWideSpread;
    };
    for (auto _ : state) {
        std::int64_t round = 0;
        for (; moreRounds(round); ++round) {
            if (round == 1) cheapTree = Clock::now() - roundsStart < kCheapTree;
            const std::size_t count = round < kSideRounds || cheapTree ? passes.size() : kGoalPasses;
            for (std::size_t k = 0; k < count; ++k) passes[(static_cast<std::size_t>(round) + k) % count]();
        }
        figures.rounds = round;
        figures.sideRounds = cheapTree ? round : std::min(round, kSideRounds);
        state.SetIterationTime(median(builds) / 1000.0);
    }
    for (auto& lent : parsers)
        for (auto& [identity, held] : lent)
            if (held.parser != nullptr) held.grammar->giveBack(held.parser);
    figures.measured = true;
    figures.files = source.paths.size();
    figures.buildMs = median(builds);
    figures.buildCpuMs = median(buildsCpu);
    figures.floorCpuMs = median(floors);
    figures.readingsCpuMs = median(readingsCpu);
    figures.queryCpuMs = median(queryCpu);
    figures.tagsCpuMs = median(tagsCpu);
    figures.scanCpuMs = median(scansCpu);
    figures.ctagsMs = ctagsRan ? median(ctags) : -1;
    figures.ctagsCpuMs = ctagsRan ? median(ctagsCpu) : -1;
    state.counters["build_ms"] = figures.buildMs;
    state.counters["build_cpu_ms"] = figures.buildCpuMs;
    state.counters["floor_cpu_ms"] = figures.floorCpuMs;
    state.counters["ctags_cpu_ms"] = figures.ctagsCpuMs;
    state.counters["files"] = static_cast<double>(figures.files);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

void BM_BuildGeneratedTree(benchmark::State& state) { measureTree(state, generatedTree(), generatedFigures); }
void BM_BuildRealTree(benchmark::State& state) {
    const SourceTree* real = realTree();
    if (real == nullptr) {
        state.SkipWithError("no real tree: install glibc-source (scripts/setup) or set TOLVAN_SYMBOL_BENCH_REAL");
        return;
    }
    measureTree(state, *real, realFigures);
}

long residentKB();

double removedRootsKeptMB = -1;
double removedRootsGrewMB = -1;

// Both trees added as roots of a file service with its symbol index, their
// file lists and symbol tables built, the roots removed and the sweep run:
// what stays resident over what the process held before.
void BM_RemovedRootsHandMemoryBack(benchmark::State& state) {
    grammars();
    std::vector<const SourceTree*> trees{&generatedTree()};
    if (const SourceTree* real = realTree()) trees.push_back(real);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("tolvan-symbol-bench-data-" + std::to_string(::getpid()));
    for (auto _ : state) {
        ::malloc_trim(0);
        const long before = residentKB();
        long grown = before;
        {
            const std::shared_ptr<FileService> files = FileService::create(data, {}, SystemClock::shared());
            const std::shared_ptr<SymbolFiles> symbols = SymbolFiles::create(data, files);
            std::vector<std::string> ids;
            for (const SourceTree* source : trees) {
                const std::string id = "bench-" + source->name;
                files->saveRoot({.id = id, .name = id, .path = source->dir.string()});
                files->access().findFiles(id, "never-a-file-name", 1);
                symbols->index().table(id, source->dir.string(), false);
                ids.push_back(id);
            }
            // Indexed and settled, as roots are long before they are removed:
            // the builds done and their cache files written.
            symbols->index().waitForBuilds();
            symbols->index().flushCacheWrites();
            grown = residentKB();
            for (const std::string& id : ids) files->removeRoot(id);
            symbols->index().sweep(Timestamp::now());
            const long after = residentKB();
            removedRootsKeptMB = static_cast<double>(after - before) / 1024.0;
            removedRootsGrewMB = static_cast<double>(grown - before) / 1024.0;
        }
    }
    state.counters["grew_MB"] = removedRootsGrewMB;
    state.counters["kept_MB"] = removedRootsKeptMB;
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}

BENCHMARK(BM_RemovedRootsHandMemoryBack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildGeneratedTree)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRealTree)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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

// The heap's bytes in use, whatever the allocator keeps beside them.
double heapInUseMB() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1048576.0;
}

// The resident pages of `bytes`, a mapping, in MB.
double residentMB(std::string_view bytes) {
    const long page = ::sysconf(_SC_PAGESIZE);
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data()) & ~static_cast<std::uintptr_t>(page - 1);
    const std::size_t length = reinterpret_cast<std::uintptr_t>(bytes.data()) + bytes.size() - start;
    std::vector<unsigned char> resident((length + static_cast<std::size_t>(page) - 1) / static_cast<std::size_t>(page));
    if (::mincore(reinterpret_cast<void*>(start), length, resident.data()) != 0) return -1;
    const auto pages = std::count_if(resident.begin(), resident.end(), [](unsigned char c) { return (c & 1) != 0; });
    return static_cast<double>(pages) * static_cast<double>(page) / 1048576.0;
}

double loadedHeapMB = -1;
double loadedMappedMB = -1;

// The root's cache file loaded as the box loads it, mapped, the table
// reading its texts in the file's pages: the time, and the memory the
// loaded index holds, the heap it took (the bytes in use, which the
// allocator's reuse of freed memory leaves alone where the resident size
// does not grow) and the pages of its file it reads in place.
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
    const std::filesystem::path file = cacheDir / "bench.bin";
    std::vector<double> times, heaps, mapped;
    for (auto _ : state) {
        const double before = heapInUseMB();
        const auto start = Clock::now();
        const std::shared_ptr<const std::string_view> bytes = SymbolIndex::mapCacheFile(file);
        auto table = bytes ? decodeSymbolTable(*bytes, root, bytes) : std::nullopt;
        times.push_back(millisSince(start));
        if (!table) {
            state.SkipWithError("the cache file did not decode");
            break;
        }
        heaps.push_back(heapInUseMB() - before);
        mapped.push_back(residentMB(*bytes));
        estimatedMB = static_cast<double>(SymbolIndex::estimatedBytes(*table)) / 1048576.0;
        state.counters["file_MB"] = static_cast<double>(bytes->size()) / 1048576.0;
        benchmark::DoNotOptimize(table);
    }
    loadMillis = median(times);
    loadedHeapMB = median(heaps);
    loadedMappedMB = median(mapped);
    indexMB = loadedHeapMB >= 0 && loadedMappedMB >= 0 ? loadedHeapMB + loadedMappedMB : -1;
    std::filesystem::remove_all(cacheDir);
}
BENCHMARK(BM_LoadCacheFile)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    // The allocator as the box's programs set it.
    tolvan::setAllocatorLimits();
    const int rc = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        using namespace tolvan;
        using namespace tolvan::bench;
        const TreeFigures& g = generatedFigures;
        const TreeFigures& r = realFigures;
        std::string line;
        const auto describe = [&line](const char* name, const TreeFigures& f) {
            char part[1200];
            std::snprintf(
                part, sizeof part,
                "%s tree (%zu files, %lld symbols, %zu read again past an error): build %.0f ms, %.0f ms "
                "CPU, %.2f of its floor (reading and parsing, %.0f ms CPU; goal at most 1.3 on the real tree), wall "
                "%.2f of its CPU time (goal at most 0.55); ctags -R %.0f ms, %.0f ms CPU (build over ctags -R: wall "
                "%.2f, CPU %.2f); shares of the build's CPU time: parse %.2f, second readings past errors %.2f, "
                "query %.2f, facts %.2f, the rest %.2f; symbols read in windows against whole readings: %lld lost "
                "(goal 0), %lld more; C blanked against C as written:",
                name, f.files, static_cast<long long>(f.symbols), f.secondReadings, f.buildMs, f.buildCpuMs,
                f.ratio(f.buildCpuMs, f.floorCpuMs), f.floorCpuMs, f.ratio(f.buildMs, f.buildCpuMs), f.ctagsMs,
                f.ctagsCpuMs, f.ratio(f.buildMs, f.ctagsMs), f.ratio(f.buildCpuMs, f.ctagsCpuMs), f.share(f.floorCpuMs),
                f.share(f.readingsCpuMs), f.share(f.queryCpuMs), f.share(f.scanCpuMs - f.tagsCpuMs),
                f.share(f.buildCpuMs - f.scanCpuMs), static_cast<long long>(f.symbolsLost),
                static_cast<long long>(f.symbolsGained));
            line += part;
            if (!f.blankingMeasured) line += " none (no ctags)";
            for (const auto& [folder, b] : f.blanking) {
                std::snprintf(part, sizeof part,
                              " %s%s%lld files, %lld symbols as written: %lld lost (goal 0), %lld more, %lld dropped "
                              "that were no definitions, %lld misread as written (the type of a function read whole);",
                              folder.c_str(), folder.empty() ? "" : "/ ", static_cast<long long>(b.files),
                              static_cast<long long>(b.asWritten), static_cast<long long>(b.lost),
                              static_cast<long long>(b.more), static_cast<long long>(b.dropped),
                              static_cast<long long>(b.misread));
                line += part;
            }
            line += " ";
        };
        describe("generated", g);
        if (r.measured) describe("real", r);
        else line += "real tree: none (not measured: no linux-source-6.1 and glibc-source, or left out by a filter); ";
        char rest[640];
        std::snprintf(
            rest, sizeof rest,
            "medians of alternating rounds (the build and its floor, the other passes: %lld, %lld on the "
            "generated tree, %lld, %lld on the real); after both roots were indexed (%.0f MB) and removed, "
            "%.1f MB stay resident by the next sweep (goal at most 30); search median %.2f ms (100k "
            "symbols); definition median %.2f ms (1000-line file); cache load %.1f ms (mapped); the loaded index "
            "holds %.1f MB: %.1f MB of heap and %.1f MB of its file's pages read in place (%.1f MB "
            "estimated)",
            static_cast<long long>(g.rounds), static_cast<long long>(g.sideRounds), static_cast<long long>(r.rounds),
            static_cast<long long>(r.sideRounds), removedRootsGrewMB, removedRootsKeptMB, searchMedian,
            definitionMedian, loadMillis, indexMB, loadedHeapMB, loadedMappedMB, estimatedMB);
        line += rest;
        return withGoals(
            // The generated tree's floor moves by half between runs of one
            // binary: its ratio is shown beside the real tree's, which is
            // held to the goal; those two and the wall's come last.
            line,
            {atMost("removed_roots_kept_MB", removedRootsKeptMB, 30),
             atMost("generated_symbols_lost_to_windows", g.measured ? static_cast<double>(g.symbolsLost) : -1, 0),
             atMost("real_symbols_lost_to_windows", r.measured ? static_cast<double>(r.symbolsLost) : -1, 0),
             atMost("generated_symbols_lost_to_blanking", g.measured ? static_cast<double>(g.lostToBlanking()) : -1, 0),
             atMost("real_symbols_lost_to_blanking", r.measured ? static_cast<double>(r.lostToBlanking()) : -1, 0),
             noGoal("generated_build_over_ctags_R", g.ratio(g.buildMs, g.ctagsMs)),
             noGoal("generated_build_cpu_over_ctags_R_cpu", g.ratio(g.buildCpuMs, g.ctagsCpuMs)),
             noGoal("real_build_over_ctags_R", r.ratio(r.buildMs, r.ctagsMs)),
             noGoal("real_build_cpu_over_ctags_R_cpu", r.ratio(r.buildCpuMs, r.ctagsCpuMs)),
             noGoal("generated_readings_share", g.share(g.readingsCpuMs)),
             noGoal("generated_query_share", g.share(g.queryCpuMs)),
             noGoal("generated_facts_share", g.share(g.scanCpuMs - g.tagsCpuMs)),
             noGoal("real_readings_share", r.share(r.readingsCpuMs)),
             noGoal("real_query_share", r.share(r.queryCpuMs)),
             noGoal("real_facts_share", r.share(r.scanCpuMs - r.tagsCpuMs)),
             noGoal("search_median_ms", searchMedian),
             noGoal("definition_median_ms", definitionMedian),
             noGoal("cache_load_ms", loadMillis),
             noGoal("loaded_index_MB", indexMB),
             atMost("generated_build_wall_over_cpu", g.ratio(g.buildMs, g.buildCpuMs), 0.55),
             noGoal("generated_build_cpu_over_floor", g.ratio(g.buildCpuMs, g.floorCpuMs)),
             atMost("real_build_wall_over_cpu", r.ratio(r.buildMs, r.buildCpuMs), 0.55),
             atMost("real_build_cpu_over_floor", r.ratio(r.buildCpuMs, r.floorCpuMs), 1.3)});
    });
    std::error_code ignored;
    std::filesystem::remove_all(tolvan::tree().dir, ignored);
    return rc;
}
