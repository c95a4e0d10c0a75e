// Reading git's output at scale, against git's own time in the same run:
// the log of a 100,000-commit repository (read and laid out as a commit
// graph) and the status of a tree with 100,000 changed files. Both
// repositories are built once in a temporary folder with the real git
// (fast-import for the history), HOME pointing into that folder.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TolvanCore/gitparsers/CommitGraph.h"
#include "TolvanCore/gitparsers/GitLogFormat.h"
#include "TolvanCore/gitparsers/GitStatusParser.h"
#include "bench/support/BenchSummary.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCommits = 100000;
constexpr int kFiles = 100000;
constexpr int kFilesPerFolder = 100;

// Runs /usr/bin/git in `folder` with a clean environment. Standard output
// goes to `out` (a descriptor), standard input comes from `in` (or the null
// device).
int runGit(const fs::path& home, const fs::path& folder, const std::vector<std::string>& args, int out, int in = -1) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                    "HOME=" + home.string(),
                                    "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                    "GIT_CONFIG_NOSYSTEM=1",
                                    "GIT_OPTIONAL_LOCKS=0",
                                    "GIT_TERMINAL_PROMPT=0",
                                    "LC_ALL=C"};
    std::vector<std::string> argv = {"/usr/bin/git", "-C", folder.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    for (auto& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in >= 0 ? in : devNull, 0);
    posix_spawn_file_actions_adddup2(&actions, out >= 0 ? out : devNull, 1);
    posix_spawn_file_actions_adddup2(&actions, devNull, 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(devNull);
    if (spawned != 0) throw std::runtime_error("cannot start git");
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void mustRunGit(const fs::path& home, const fs::path& folder, const std::vector<std::string>& args, int out = -1,
                int in = -1) {
    if (runGit(home, folder, args, out, in) != 0) throw std::runtime_error("git " + args.front() + " failed");
}

// git's standard output of one run, through a temporary file.
std::string captureGit(const fs::path& home, const fs::path& folder, const std::vector<std::string>& args) {
    const fs::path file = home / "capture.out";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    mustRunGit(home, folder, args, fd);
    ::close(fd);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string data(const std::string& text) { return "data " + std::to_string(text.size()) + "\n" + text + "\n"; }

// A history of branches that live beside the main line for a while and are
// merged back: every 25 commits a side branch starts, takes 12 commits while
// the main line takes 12, and is merged.
std::string historyStream() {
    std::string s;
    s.reserve(40 * 1024 * 1024);
    long time = 1600000000;
    int mark = 0;
    int mainTip = 0;
    int sideTip = 0;
    int made = 0;
    auto commit = [&](const char* ref, int from, int merge) {
        ++mark;
        ++made;
        time += 60;
        const int author = made % 37;
        const std::string who = "Dev " + std::to_string(author) + " <dev" + std::to_string(author) + "@example.org> " +
                                std::to_string(time) + " +0000\n";
        s += std::string("commit ") + ref + "\nmark :" + std::to_string(mark) + "\nauthor " + who + "committer " + who;
        s += data("Change " + std::to_string(made) + ": adjust the handling of case " + std::to_string(made % 101));
        if (from > 0) s += "from :" + std::to_string(from) + "\n";
        if (merge > 0) s += "merge :" + std::to_string(merge) + "\n";
        s += "M 100644 inline src/f" + std::to_string(made % 500) + ".txt\n" + data(std::to_string(made));
        return mark;
    };
    mainTip = commit("refs/heads/main", 0, 0);
    while (made < kCommits) {
        sideTip = mainTip;
        // Each round leaves room for its merge.
        for (int i = 0; i < 12 && made + 3 <= kCommits; ++i) {
            sideTip = commit("refs/heads/side", sideTip, 0);
            mainTip = commit("refs/heads/main", mainTip, 0);
        }
        mainTip = commit("refs/heads/main", mainTip, sideTip != mainTip ? sideTip : 0);
    }
    return s;
}

struct World {
    fs::path root;
    fs::path home;
    fs::path history;
    fs::path tree;
    std::string log;
    std::string status;

    World() {
        std::string tmpl = (fs::temp_directory_path() / "tolvan-gitbench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        root = tmpl;
        home = root / "home";
        fs::create_directories(home / ".config");
        buildHistory();
        buildTree();
        log = captureGit(home, history, logArgs());
        status = captureGit(home, tree, statusArgs());
    }
    ~World() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    static std::vector<std::string> logArgs() { return {"log", std::string(tolvan::GitLogFormat::format)}; }
    static std::vector<std::string> statusArgs() {
        return {"status", "--porcelain=v2", "-z", "--branch", "--untracked-files=all", "--ignore-submodules=dirty"};
    }

    void buildHistory() {
        history = root / "history";
        fs::create_directories(history);
        mustRunGit(home, history, {"init", "-q", "-b", "main"});
        const fs::path stream = root / "history.stream";
        std::ofstream(stream, std::ios::binary) << historyStream();
        const int in = ::open(stream.c_str(), O_RDONLY | O_CLOEXEC);
        mustRunGit(home, history, {"fast-import", "--quiet"}, -1, in);
        ::close(in);
    }

    // 100,000 committed files, every one changed in the working tree.
    void buildTree() {
        tree = root / "tree";
        fs::create_directories(tree);
        mustRunGit(home, tree, {"init", "-q", "-b", "main"});
        std::string s = "commit refs/heads/main\ncommitter Dev <dev@example.org> 1600000000 +0000\n" + data("files");
        for (int i = 0; i < kFiles; ++i) s += "M 100644 inline " + path(i) + "\n" + data("v1");
        const fs::path stream = root / "tree.stream";
        std::ofstream(stream, std::ios::binary) << s;
        const int in = ::open(stream.c_str(), O_RDONLY | O_CLOEXEC);
        mustRunGit(home, tree, {"fast-import", "--quiet"}, -1, in);
        ::close(in);
        mustRunGit(home, tree, {"reset", "-q", "--hard"});
        for (int i = 0; i < kFiles; ++i) std::ofstream(tree / path(i), std::ios::binary) << "version two\n";
    }

    static std::string path(int i) {
        return "d" + std::to_string(i / kFilesPerFolder) + "/file-" + std::to_string(i) + ".txt";
    }
};

World& world() {
    static World w;
    return w;
}

void BM_GitLog(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) mustRunGit(w.home, w.history, World::logArgs());
    state.counters["bytes"] = static_cast<double>(w.log.size());
}

void BM_LogParseAndGraph(benchmark::State& state) {
    const std::string& log = world().log;
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto commits = tolvan::GitLogFormat::parse(log);
        const tolvan::CommitGraph graph(commits);
        rows = graph.rows.size();
        benchmark::DoNotOptimize(graph.maxWidth);
    }
    if (rows != kCommits) state.SkipWithError("the log did not read back whole");
    state.counters["commits"] = static_cast<double>(rows);
}

void BM_GitStatus(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) mustRunGit(w.home, w.tree, World::statusArgs());
    state.counters["bytes"] = static_cast<double>(w.status.size());
}

void BM_StatusParse(benchmark::State& state) {
    const std::string& status = world().status;
    std::size_t entries = 0;
    for (auto _ : state) {
        const auto parsed = tolvan::GitStatusParser::parse(status);
        entries = parsed.entries.size();
        benchmark::DoNotOptimize(parsed.entries.data());
    }
    if (entries != kFiles) state.SkipWithError("the status did not read back whole");
    state.counters["entries"] = static_cast<double>(entries);
}

// The status's answer text, as the status route writes it.
void BM_StatusText(benchmark::State& state) {
    const tolvan::GitStatus parsed = tolvan::GitStatusParser::parse(world().status);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        tolvan::appendJsonText(text, parsed);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// git's own runs are child processes: only wall-clock time says how long they took.
// Both sides are timed over several runs after a warm-up, as a box that reads
// logs again and again sees them: a single cold run of the parser mostly
// measures the first page faults of its heap.
BENCHMARK(BM_GitLog)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(1.0)->MinTime(2.0);
BENCHMARK(BM_LogParseAndGraph)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(1.0)->MinTime(2.0);
BENCHMARK(BM_GitStatus)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(1.0)->MinTime(2.0);
BENCHMARK(BM_StatusParse)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(1.0)->MinTime(2.0);
BENCHMARK(BM_StatusText)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(1.0)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        using tolvan::bench::millisOf;
        const double log = millisOf(runs, "BM_LogParseAndGraph") / millisOf(runs, "BM_GitLog");
        const double status = millisOf(runs, "BM_StatusParse") / millisOf(runs, "BM_GitStatus");
        char line[160];
        std::snprintf(
            line, sizeof line,
            "ratio %.3f log+graph / %.3f status of git's time, goal 0.2 each (100,000 commits, 100,000 files)", log,
            status);
        using tolvan::bench::atMost;
        return tolvan::bench::withGoals(
            line, {atMost("log_graph_over_git", log, 0.2), atMost("status_over_git", status, 0.2)});
    });
}
