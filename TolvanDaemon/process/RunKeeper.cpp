#include "TolvanDaemon/process/RunKeeper.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <set>

extern char** environ;

namespace tolvan {
namespace {

// A box that ended without stopping its run: TERM to what the run left,
// then KILL this much later.
constexpr std::chrono::milliseconds kOrphanGrace{3000};
// Without pidfds, how often the keeper asks whether its parent changed.
constexpr int kParentLookMillis = 500;

std::mutex& programMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::filesystem::path>& keeperProgram() {
    static std::optional<std::filesystem::path> program;
    return program;
}

// The parent of every process now, from /proc/<pid>/stat.
std::map<pid_t, pid_t> parents() {
    std::map<pid_t, pid_t> out;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return out;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        const std::string path = std::string("/proc/") + entry->d_name + "/stat";
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char buffer[1024];
        const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
        ::close(fd);
        if (n <= 0) continue;
        buffer[n] = '\0';
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const char* close = std::strrchr(buffer, ')');
        char state = 0;
        long parent = 0;
        if (close == nullptr || std::sscanf(close + 1, " %c %ld", &state, &parent) != 2) continue;
        out.emplace(static_cast<pid_t>(pid), static_cast<pid_t>(parent));
    }
    ::closedir(proc);
    return out;
}

// Sends `sig` to every process below this one.
void signalDescendants(int sig) {
    std::multimap<pid_t, pid_t> children;
    for (const auto& [pid, parent] : parents()) children.emplace(parent, pid);
    std::vector<pid_t> below;
    std::set<pid_t> seen{::getpid()};
    std::vector<pid_t> next{::getpid()};
    while (!next.empty()) {
        const pid_t at = next.back();
        next.pop_back();
        const auto [from, to] = children.equal_range(at);
        for (auto it = from; it != to; ++it) {
            if (!seen.insert(it->second).second) continue;
            below.push_back(it->second);
            next.push_back(it->second);
        }
    }
    for (const pid_t pid : below) ::kill(pid, sig);
}

// What the box's pid argument says; none unless it is a positive number.
std::optional<pid_t> parsePid(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value <= 0 || value > std::numeric_limits<pid_t>::max())
        return std::nullopt;
    return static_cast<pid_t>(value);
}

// Ends this process as the command ended.
int endLike(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    const int sig = WTERMSIG(status);
    // The command has dumped its core already, if it did.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
    return 128 + sig;
}

// The box that started this keeper, watched through a pidfd that reads as
// ready once the box has ended, whatever ended it (kill -9 included).
struct BoxWatch {
    pid_t box = 0;
    int fd = -1;  // none where the kernel has no pidfds: getppid() is asked then
    bool gone = false;

    explicit BoxWatch(pid_t expected) : box(expected) {
        fd = static_cast<int>(::syscall(SYS_pidfd_open, expected, 0));
        // Asked after the pidfd exists: a box that ended before (or while)
        // this keeper started has left it to another parent by now, and its
        // pid may even be another process's already.
        gone = ::getppid() != expected;
        if (gone) close();
    }
    ~BoxWatch() { close(); }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // After a wait that the pidfd (or the time without one) ended.
    void look(bool pidfdReady) {
        if (gone) return;
        gone = fd >= 0 ? pidfdReady : ::getppid() != box;
        if (gone) close();
    }
};

int millisUntil(std::chrono::steady_clock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
}

int serve(pid_t box, char** command) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    sigset_t watched;
    sigemptyset(&watched);
    for (const int sig : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, RunKeeper::kKillSignal}) sigaddset(&watched, sig);
    ::sigprocmask(SIG_BLOCK, &watched, nullptr);
    // Before the command starts, so that a box gone by then starts nothing.
    BoxWatch watch(box);
    if (watch.gone) {
        std::fprintf(stderr, "%s did not start: the box that asked for it has ended\n", command[0]);
        return 127;
    }
    const int signals = ::signalfd(-1, &watched, SFD_CLOEXEC);
    if (signals < 0) {
        std::fprintf(stderr, "%s did not start: cannot watch for signals: %s\n", command[0], std::strerror(errno));
        return 127;
    }

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t child = 0;
    const int error = ::posix_spawn(&child, command[0], &actions, &attr, command, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (error != 0) {
        std::fprintf(stderr, "%s did not start: %s\n", command[0], std::strerror(error));
        return 127;
    }
    // The streams are the command's: they close when it and what it started
    // let go of them, not when the keeper does.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
    if (null > 2) ::close(null);

    std::optional<int> ended;
    bool stopping = false;
    bool killing = false;
    // Set once the box is gone: nobody is left to ask for the kill after
    // the TERM, so the keeper asks itself.
    std::optional<std::chrono::steady_clock::time_point> killAt;
    for (;;) {
        bool anyLeft = true;
        for (;;) {
            int status = 0;
            const pid_t got = ::waitpid(-1, &status, WNOHANG);
            if (got > 0) {
                if (got == child) ended = status;
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) anyLeft = false;
            break;
        }
        if (ended && (!stopping || !anyLeft)) return endLike(*ended);
        if (watch.gone && !killAt) {
            // The box ended without stopping this run (kill -9, a crash): the
            // run ends with it, as a stop would have ended it.
            stopping = true;
            killAt = std::chrono::steady_clock::now() + kOrphanGrace;
            signalDescendants(SIGTERM);
            signalDescendants(SIGCONT);
        }
        if (killAt && !killing && millisUntil(*killAt) == 0) {
            killing = true;
            signalDescendants(SIGKILL);
        }
        pollfd fds[2] = {{signals, POLLIN, 0}, {watch.fd, POLLIN, 0}};
        const nfds_t count = watch.fd >= 0 ? 2 : 1;
        int timeout = -1;
        if (killAt && !killing) timeout = millisUntil(*killAt);
        else if (!watch.gone && watch.fd < 0) timeout = kParentLookMillis;
        const int ready = ::poll(fds, count, timeout);
        // Only a lack of memory gets here; the next round tries again.
        if (ready < 0 && errno != EINTR) ::usleep(100'000);
        watch.look(count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0);
        if (ready <= 0 || (fds[0].revents & POLLIN) == 0) continue;
        signalfd_siginfo info{};
        if (::read(signals, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
        const int sig = static_cast<int>(info.ssi_signo);
        if (sig == SIGCHLD) {
            // A process that started a child before the kill reached it.
            if (killing) signalDescendants(SIGKILL);
        } else if (sig == RunKeeper::kKillSignal) {
            stopping = killing = true;
            signalDescendants(SIGKILL);
        } else {
            stopping = true;
            signalDescendants(SIGTERM);
            // A stopped process hears the TERM only once it runs again.
            signalDescendants(SIGCONT);
        }
    }
}

}  // namespace

const int RunKeeper::kKillSignal = SIGUSR1;

std::optional<int> RunKeeper::serveIfAsked(int argc, char** argv) {
    if (argc < 2 || argv[1] != kArgument) return std::nullopt;
    const std::optional<pid_t> box = argc >= 4 ? parsePid(argv[2]) : std::nullopt;
    if (!box) {
        std::fprintf(stderr, "%s: usage: %s <box pid> <program> [arguments...]\n", argv[0], argv[1]);
        return 127;
    }
    return serve(*box, argv + 3);
}

void RunKeeper::useProgram(std::filesystem::path program) {
    std::scoped_lock lock(programMutex());
    keeperProgram() = std::move(program);
}

std::optional<std::filesystem::path> RunKeeper::program() {
    std::scoped_lock lock(programMutex());
    return keeperProgram();
}

std::optional<std::filesystem::path> RunKeeper::ownProgram() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) return std::nullopt;
    return self;
}

std::vector<std::string> RunKeeper::arguments(const std::string& path, const std::vector<std::string>& args) {
    std::vector<std::string> out{std::string(kArgument), std::to_string(::getpid()), path};
    out.insert(out.end(), args.begin(), args.end());
    return out;
}

}  // namespace tolvan
