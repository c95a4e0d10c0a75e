// The file finder over 100,000 paths shaped like real source trees (apps,
// packages, tests, vendored code, assets), for 20 queries people type into a
// go-to-file box, against fzf's filter mode over the same list read from a
// file. The finder ranks the prepared candidates the file index keeps, with
// the largest limit the box answers (500); fzf reads, matches and sorts the
// list on every run, as it does when a user starts it. Preparing the
// candidates is measured on its own: the index pays it once per file.
// TOLVAN_BENCH_ROUNDS sets the alternating rounds (7 by default, at least 5).

#include "TolvanCore/files/FileFinder.h"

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
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/BenchSummary.h"

// Handed to posix_spawnp, so fzf runs with this process's environment, including any fzf settings
// it holds.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using tolvan::FileFinder::Candidate;

constexpr std::size_t kPaths = 100'000;
constexpr std::int64_t kLimit = 500;

// Both sides run these in the same order. Some are whole words, some are letters scattered over a
// name, as "usrctrl" in "UserController.ts", and some hold a slash and so reach across folders.
// The summary line spells out the count of 20.
const char* const kQueries[] = {
    "main",        "index",  "readme", "usrctrl", "src/app",  "/main", "test",   "config.json", "hdr",       "api/user",
    "userservice", "router", "ctrl",   "pkgjson", "makefile", "util",  "sptest", "dbconn",      "login.tsx", "FileIdx",
};

// N is deduced from the array itself, so a list can grow or shrink without a count to keep in
// step.
template <std::size_t N>
const char* pick(std::mt19937& rng, const char* const (&list)[N]) {
    return list[rng() % N];
}

// Deterministic trees: a few top-level areas, packages with their own src and
// tests, nested feature folders, names in the casing of their language.
std::vector<std::string> generatePaths() {
    static const char* const kTop[] = {"src",      "lib", "app", "packages", "tests",  "docs",    "tools", "vendor",
                                       "internal", "cmd", "web", "server",   "client", "scripts", "assets"};
    static const char* const kPackages[] = {"core",   "ui",     "api",   "auth",  "billing", "search", "storage",
                                            "editor", "router", "store", "utils", "cli",     "db",     "net"};
    static const char* const kFolders[] = {
        "components", "models",  "views",    "controllers", "services", "handlers",   "middleware", "helpers",
        "hooks",      "pages",   "routes",   "config",      "schema",   "migrations", "fixtures",   "styles",
        "icons",      "widgets", "adapters", "parsers",     "workers",  "jobs",       "events"};
    static const char* const kWords[] = {
        "user",       "account", "file",   "index",   "session",  "token",  "order",   "invoice",  "payment",
        "search",     "query",   "result", "cache",   "config",   "router", "request", "response", "event",
        "log",        "main",    "app",    "list",    "item",     "detail", "form",    "button",   "table",
        "grid",       "chart",   "login",  "profile", "settings", "upload", "export",  "import",   "db",
        "connection", "pool",    "worker", "task",    "queue",    "schema", "util"};
    static const char* const kRoles[] = {"Service", "Controller", "View",    "Model",    "Store",   "Helper", "Handler",
                                         "Test",    "Spec",       "Manager", "Provider", "Factory", ""};
    static const char* const kExtensions[] = {".ts",  ".tsx", ".js", ".py",   ".go",   ".rs",  ".swift", ".php",
                                              ".cpp", ".h",   ".md", ".json", ".yaml", ".css", ".java",  ".rb"};
    static const char* const kFixed[] = {"README.md", "package.json", "Makefile", "CMakeLists.txt", ".gitignore",
                                         "index.ts",  "main.go",      "setup.py", "Cargo.toml"};

    // The standard fixes this generator's sequence, and every draw below stands in a statement of
    // its own, so the list doesn't depend on the compiler. A draw added or moved, or a word list
    // of another length, changes the paths that follow and makes older figures hard to compare.
    std::mt19937 rng(20240611);
    std::vector<std::string> paths;
    paths.reserve(kPaths);
    // Repeated paths are kept; the loop counts paths, not distinct ones.
    while (paths.size() < kPaths) {
        std::string path = pick(rng, kTop);
        if (path == "packages" || path == "vendor") path += std::string("/") + pick(rng, kPackages) + "/src";
        // Zero to four folders. With zero the file sits directly under its area, or under "src" of
        // its package, as in "packages/core/src/main.go".
        const int depth = static_cast<int>(rng() % 5);
        for (int d = 0; d < depth; ++d) path += std::string("/") + pick(rng, kFolders);
        path += '/';
        // About one file in twenty gets a well-known name, so names such as "README.md" turn up in
        // many folders.
        if (rng() % 20 == 0) {
            path += pick(rng, kFixed);
        } else {
            // The extension decides the casing: "user_token.py", "user-token.css" or
            // "UserTokenService.ts". The role is drawn in every case but used just in the last
            // one.
            const std::string ext = pick(rng, kExtensions);
            std::string first = pick(rng, kWords);
            std::string second = pick(rng, kWords);
            const std::string role = pick(rng, kRoles);
            if (ext == ".py" || ext == ".rb" || ext == ".rs" || ext == ".go") {
                path += first + "_" + second + ext;
            } else if (ext == ".css" || ext == ".yaml" || ext == ".md") {
                path += first + "-" + second + ext;
            } else {
                // Subtracting 32 turns an ASCII lower-case letter into its capital ('u' 117
                // becomes 'U' 85). This holds because every entry of kWords starts with a letter
                // from a to z; a digit there would come out as another character.
                first[0] = static_cast<char>(first[0] - 32);
                second[0] = static_cast<char>(second[0] - 32);
                path += first + second + role + ext;
            }
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

// The one source for both sides: candidates() and pathList() read it in the same order, so the
// finder and fzf search the same list.
const std::vector<std::string>& paths() {
    static const std::vector<std::string> all = generatePaths();
    return all;
}

// Calls paths() while its own static is still being built, so the path list is complete first and
// is destroyed after the candidates.
const std::vector<Candidate>& candidates() {
    static const std::vector<Candidate> prepared = [] {
        std::vector<Candidate> out;
        out.reserve(paths().size());
        for (const auto& path : paths()) out.emplace_back(path);
        return out;
    }();
    return prepared;
}

// Writes the list on the first call and returns the same path from then on. The process id in the
// name keeps two runs at the same time from sharing a file. The stream closes as the lambda
// returns, so everything is flushed before fzf opens the file.
const fs::path& pathList() {
    static const fs::path file = [] {
        const fs::path f = fs::temp_directory_path() / ("tolvan-finder-bench-" + std::to_string(::getpid()) + ".txt");
        std::ofstream out(f, std::ios::binary);
        for (const auto& path : paths()) out << path << '\n';
        return f;
    }();
    return file;
}

// fzf --filter <query> with the list on standard input and its answer thrown away.
void runFzf(const char* query) {
    // Opened anew for each run: the child shares the descriptor's read position, so one that an
    // earlier fzf had read to the end would give the next an empty list.
    const int in = ::open(pathList().c_str(), O_RDONLY | O_CLOEXEC);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies on 0, 1 and 2 don't inherit the close-on-exec flag and stay open in fzf, while
    // the two originals close when it starts.
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, devNull, 1);
    posix_spawn_file_actions_adddup2(&actions, devNull, 2);
    // argv wants writable char pointers, hence the strings, which have to live until the spawn
    // returns. No shell is involved, so a query needs no quoting.
    std::string program = "fzf";
    std::string filter = "--filter";
    std::string text = query;
    char* argv[] = {program.data(), filter.data(), text.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "fzf", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in);
    ::close(devNull);
    // Checked after the cleanup, so that the throw leaves no descriptor open.
    if (spawned != 0) throw std::runtime_error("cannot start fzf");
    int status = 0;
    // Tries again when a signal interrupts the wait. Waiting here makes the measured time cover
    // fzf's whole life, from start to exit.
    while (::waitpid(pid, &status, 0) < 0) {}
}

// An unset variable, text that isn't a number and values below 5 all give 7: "9" gives 9, "4"
// gives 7.
std::int64_t roundCount() {
    const char* text = std::getenv("TOLVAN_BENCH_ROUNDS");
    const long long value = text != nullptr ? std::atoll(text) : 0;
    return value >= 5 ? value : 7;
}

double millisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's order alone. With an even count it returns the
// upper of the two middle values: 4, 1, 3, 2 gives 3. An empty list gives -1.
double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// Set by BM_FinderAndFzf and read by the summary in main; -1 means that nothing was measured.
double finderMs = -1;
double fzfMs = -1;

// One round is the 20 queries on each side; the two alternate round by
// round (the finder first in even rounds), so a change in the machine's load
// falls on both, and each side's figure is the median of its rounds.
void BM_FinderAndFzf(benchmark::State& state) {
    // This line and the next build the candidates and the list file before the first round;
    // otherwise that round would pay for them.
    const auto& prepared = candidates();
    pathList();
    const std::int64_t rounds = roundCount();
    std::vector<double> finder;
    std::vector<double> fzf;
    std::size_t found = 0;
    // Adds one figure per round, the time for all queries together. The sum in found gives the
    // results a use, so the searches can't be optimized away.
    const auto timeFinder = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (const char* query : kQueries) found += tolvan::FileFinder::findFiles(query, prepared, kLimit).size();
        finder.push_back(millisSince(start));
    };
    const auto timeFzf = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (const char* query : kQueries) runFzf(query);
        fzf.push_back(millisSince(start));
    };
    for (auto _ : state) {
        for (std::int64_t round = 0; round < rounds; ++round) {
            if (round % 2 == 0) {
                timeFinder();
                timeFzf();
            } else {
                timeFzf();
                timeFinder();
            }
        }
        // Manual time is in seconds, so a median of 12 ms is reported as 0.012. The benchmark's
        // own time is thus the finder's alone; fzf's appears in the counters.
        state.SetIterationTime(medianOf(finder) / 1000.0);
    }
    benchmark::DoNotOptimize(found);
    finderMs = medianOf(finder);
    fzfMs = medianOf(fzf);
    state.counters["finder_ms"] = finderMs;
    state.counters["fzf_ms"] = fzfMs;
    // Dereferencing the minimum needs a non-empty list, which roundCount guarantees by never
    // returning less than 5.
    state.counters["finder_min_ms"] = *std::min_element(finder.begin(), finder.end());
    state.counters["fzf_min_ms"] = *std::min_element(fzf.begin(), fzf.end());
}

// The vector is destroyed at the end of each iteration, so the figure includes freeing the
// candidates.
void BM_PrepareCandidates(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Candidate> out;
        out.reserve(paths().size());
        for (const auto& path : paths()) out.emplace_back(path);
        benchmark::DoNotOptimize(out.data());
    }
}

// A single iteration, because the function repeats its own rounds; a second one would run them all
// again and add to the same lists.
BENCHMARK(BM_FinderAndFzf)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareCandidates)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const int rc = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        // The ratio is -1 when either side has no figure, which also avoids dividing by zero. 30
        // ms against 400 ms gives 0.075, half of the 0.15 goal.
        const double ratio = fzfMs > 0 && finderMs >= 0 ? finderMs / fzfMs : -1.0;
        char line[240];
        std::snprintf(line, sizeof line,
                      "ratio %.2f (file finder %.1f ms / fzf --filter %.1f ms, 20 queries over 100k paths, medians of "
                      "%lld alternating rounds; goal at most 0.15)",
                      ratio, finderMs, fzfMs, static_cast<long long>(roundCount()));
        return tolvan::bench::withGoals(line, {tolvan::bench::atMost("finder_over_fzf", ratio, 0.15)});
    });
    // The result code is held until the list file is gone. With the error_code overload a failed
    // removal neither throws nor changes that code. If nothing has called pathList() before, this
    // call writes the file and then removes it.
    std::error_code ignored;
    fs::remove(pathList(), ignored);
    return rc;
}
