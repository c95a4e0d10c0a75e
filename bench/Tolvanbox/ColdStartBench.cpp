// Cold start of the desktop program: spawns the built Tolvanbox on a private
// Xvfb display with a fresh data folder and home each run, and measures the
// wall time from the spawn to the line the program prints once its first
// project window has painted, and its resident memory at that moment.
//
// Usage: ColdStartBench [runs]   (default 7)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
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

#include "bench/support/BenchSummary.h"

// Starts the program several times against one Xvfb server and prints the median start time and
// resident memory. main brings the display up first and hands its number to coldStart, which
// spawns the program with its output on a pipe and reads until the ready line appears. spawn and
// stop serve both the display server and the measured program. A run without a figure ends the
// bench with status 1, and the server is stopped when main returns on either path.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Used as the path to execute, with no search through PATH, so the build has to define it as a
// path to the program.
constexpr const char* kProgram = TOLVANBOX_PROGRAM;
// Must match the program's own text: with other wording no run yields a figure.
constexpr const char* kReadyLine = "tolvanbox: first window painted";
constexpr auto kRunLimit = std::chrono::seconds(30);

// Returns the child's pid, or -1 if it could not be started. env is the child's whole environment,
// and a negative stdoutFd leaves it the caller's standard output.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int stdoutFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The pointers refer into the caller's strings, which stay alive through the call. Both arrays
    // must end with a null pointer.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns an error number and leaves pid unspecified on failure, so pid is set
    // back to -1.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Asks the process to end, checks up to 200 times at 10 ms steps, about two seconds, then kills
// it. Both ways reap the child, so no zombie is left.
void stop(pid_t pid) {
    // Needed because kill takes 0 as the caller's process group and -1 as every process it may
    // signal.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        ::usleep(10'000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// A display number nobody holds, by its lock file and socket.
int freeDisplay() {
    // Tries 90 to 189: if :90 has a lock file and :91 a socket, the answer is 92.
    for (int n = 90; n < 190; ++n) {
        if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock") && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            return n;
    }
    return -1;
}

// Owns the server process. A copy would stop the same pid twice, so startXvfb fills it in through
// a reference.
struct Xvfb {
    pid_t pid = -1;
    int display = -1;
    ~Xvfb() { stop(pid); }
};

bool startXvfb(Xvfb& x) {
    x.display = freeDisplay();
    if (x.display < 0) return false;
    const std::string name = ":" + std::to_string(x.display);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    x.pid = spawn({"/usr/bin/Xvfb", name, "-nolisten", "tcp", "-screen", "0", "1920x1200x24"}, env, -1);
    if (x.pid < 0) return false;
    // The server is ready once its socket exists.
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(x.display);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (fs::exists(socket)) return true;
        // The server ended early and is reaped here. Clearing pid keeps the destructor from
        // signalling a number the system may have given to another process.
        if (::waitpid(x.pid, nullptr, WNOHANG) == x.pid) {
            x.pid = -1;
            return false;
        }
        ::usleep(5'000);
    }
    // Out of time with the server still running: pid stays set, so the destructor stops it.
    return false;
}

// The kernel gives the figure in kB, so "VmRSS: 153600 kB" becomes 150.0. strtod skips the blanks
// after the six-character label and stops at the unit.
std::optional<double> residentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return std::nullopt;
}

struct Run {
    double ms = 0;
    double residentMB = 0;
};

std::optional<Run> coldStart(int display) {
    char folderTemplate[] = "/tmp/tolvan-coldstart-XXXXXX";
    const char* folder = ::mkdtemp(folderTemplate);
    if (!folder) return std::nullopt;
    const fs::path root = folder;
    for (const char* sub : {"home", "data", "config", "cache", "runtime"}) fs::create_directories(root / sub);
    // The runtime folder has to be open to its owner alone, while a newly created folder follows
    // the umask.
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);

    // Nothing is inherited from the caller, so personal settings and caches do not influence a
    // run.
    std::vector<std::string> env = {
        "PATH=/usr/bin:/bin",
        "DISPLAY=:" + std::to_string(display),
        "QT_QPA_PLATFORM=xcb",
        "HOME=" + (root / "home").string(),
        "XDG_DATA_HOME=" + (root / "data").string(),
        "XDG_CONFIG_HOME=" + (root / "config").string(),
        "XDG_CACHE_HOME=" + (root / "cache").string(),
        "XDG_RUNTIME_DIR=" + (root / "runtime").string(),
        "LANG=C.UTF-8",
        "TOLVAN_REPORT_FIRST_PAINT=1",
    };
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const auto started = Clock::now();
    // The parent's copy of the write end is closed right after this, so that read can report the
    // end of output if the program exits early.
    const pid_t pid = spawn({kProgram}, env, out[1]);
    ::close(out[1]);
    std::optional<Run> run;
    // Collects all output, since the ready line may arrive split over two reads.
    std::string seen;
    while (pid > 0 && Clock::now() - started < kRunLimit) {
        pollfd p{out[0], POLLIN, 0};
        // A silent second returns to the loop's check of the time limit, so a run can pass that
        // limit by up to about a second.
        if (::poll(&p, 1, 1000) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        if (seen.find(kReadyLine) != std::string::npos) {
            // Taken before the memory is read, so that reading /proc does not count as start time.
            const auto elapsed = Clock::now() - started;
            const auto resident = residentMegabytes(pid);
            run = Run{std::chrono::duration<double, std::milli>(elapsed).count(), resident.value_or(0)};
            break;
        }
    }
    // The program has to be gone before its folders are removed, or it could still write into
    // them. A failed removal does not throw and leaves the result as it is.
    stop(pid);
    ::close(out[0]);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return run;
}

// Sorts its own copy. An even count gives the mean of the middle two: 410, 430, 450, 500 yields
// 440. It needs at least one value, which main ensures by making at least one run.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi turns text without a number into 0, so "abc" and "-3" both end up as one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    Xvfb x;
    if (!startXvfb(x)) {
        std::fprintf(stderr, "ColdStartBench: could not start Xvfb\n");
        return 1;
    }
    std::vector<double> times;
    std::vector<double> memory;
    for (int i = 0; i < runs; ++i) {
        const auto run = coldStart(x.display);
        if (!run) {
            std::fprintf(stderr, "ColdStartBench: run %d never reported its first painted window\n", i + 1);
            return 1;
        }
        std::printf("run %d: %.0f ms, resident %.1f MB\n", i + 1, run->ms, run->residentMB);
        times.push_back(run->ms);
        memory.push_back(run->residentMB);
    }
    std::printf(
        "median %.0f ms to the first painted project window (goal under 1000), resident %.0f MB (goal under 150)\n",
        median(times), median(memory));
    // The limits 1000 and 150 also stand in the text printed above, so change them together.
    // Missing a goal does not alter the exit status.
    std::printf("%s\n", tolvan::bench::goalLine({tolvan::bench::atMost("first_window_ms", median(times), 1000),
                                                 tolvan::bench::atMost("resident_MB", median(memory), 150)})
                            .c_str());
    return 0;
}
