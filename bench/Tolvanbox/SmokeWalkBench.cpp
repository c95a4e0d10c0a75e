// The program's whole smoke walk on one processor: the built Tolvanbox,
// offscreen, walks a folder made here (a repository with a change, a
// subfolder with a text file, an SQLite file with a table) with a fresh data
// folder each run. Timed from the start of the program to its exit; every
// run must pass. The goal is 30 s.
//
// Usage: SmokeWalkBench [runs]   (default 3)

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "bench/support/BenchSummary.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs a program to its end with the environment as it is; its exit status,
// -1 when it could not start or a signal ended it.
int smokeRun(const std::vector<std::string>& argv, const fs::path& errorFile = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void smokeWrite(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

bool smokeFixture(const fs::path& repo) {
    const std::string path = repo.string();
    smokeWrite(repo / "README.md", "# Shop\n");
    smokeWrite(repo / "src" / "cart.py", "def total(items):\n    return sum(items)\n");
    const std::vector<std::vector<std::string>> steps = {
        {"git", "init", "-q", "-b", "main", path},
        {"git", "-C", path, "add", "-A"},
        {"git", "-C", path, "-c", "user.name=Bench", "-c", "user.email=bench@example.com", "commit", "-q", "-m",
         "First"},
    };
    for (const auto& step : steps)
        if (smokeRun(step) != 0) return false;
    smokeWrite(repo / "README.md", "# Shop\n\nA change.\n");
    sqlite3* db = nullptr;
    if (sqlite3_open((repo / "shop.db").c_str(), &db) != SQLITE_OK) return false;
    const bool made = sqlite3_exec(db,
                                   "create table items(id integer primary key, name text); insert into items(name) "
                                   "values ('tea');",
                                   nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // One processor: the first this process may run on.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &allowed)) continue;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            sched_setaffinity(0, sizeof one, &one);
            break;
        }
    }
    char pattern[] = "/tmp/tolvan-smoke-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 1;
    const fs::path dir = pattern;
    const fs::path repo = dir / "shop";
    if (!smokeFixture(repo)) {
        std::puts("smoke walk: the fixture could not be made");
        return 1;
    }
    for (const auto& [variable, folder] : {std::pair{"HOME", "home"}, std::pair{"XDG_RUNTIME_DIR", "runtime"}}) {
        fs::create_directories(dir / folder);
        fs::permissions(dir / folder, fs::perms::owner_all);
        ::setenv(variable, (dir / folder).c_str(), 1);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TOLVAN_SMOKE", repo.c_str(), 1);

    std::vector<double> seconds;
    int failed = 0;
    for (int run = 0; run < runs; ++run) {
        ::setenv("TOLVAN_SMOKE_DATA", (dir / ("data-" + std::to_string(run))).c_str(), 1);
        const fs::path log = dir / ("run-" + std::to_string(run) + ".log");
        const auto start = Clock::now();
        const int status = smokeRun({TOLVANBOX_PROGRAM}, log);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (status != 0) {
            ++failed;
            std::ifstream in(log);
            for (std::string line; std::getline(in, line);)
                if (line.starts_with("smoke: ")) std::printf("  run %d: %s\n", run + 1, line.c_str());
        }
        std::printf("run %d: %.2f s, exit %d\n", run + 1, seconds.back(), status);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    std::sort(seconds.begin(), seconds.end());
    std::printf("smoke walk on one processor: median %.2f s max %.2f s over %d runs, %d failed (goal 30 s)\n",
                seconds[seconds.size() / 2], seconds.back(), runs, failed);
    std::printf(
        "%s\n",
        tolvan::bench::goalLine({tolvan::bench::atMost("walk_median_s", seconds[seconds.size() / 2], 30)}).c_str());
    return failed == 0 ? 0 : 1;
}
