/*
 * Starts real shell children and checks which ExitStatus a ProcessExitWatch hands to the callback
 * given for each. A test spawns a child, passes it to the watch with a callback made by Reports,
 * then blocks until enough different pids have been reported. Reports is shared between the
 * waiting test and the callbacks, so a mutex guards its map and a condition variable wakes the
 * test. The tests then compare whole lists of statuses, which shows a missing or repeated report
 * as well as a wrong one.
 */
#include "TolvanDaemon/process/ProcessExitWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <string>

#include <gtest/gtest.h>

extern char** environ;

namespace tolvan {
namespace {

using namespace std::chrono_literals;

// Generous: only a broken watch ever waits this long.
constexpr auto kPatience = 30s;

// The child gets the test's own environment, and its standard output too unless stdoutFd names
// another descriptor.
std::shared_ptr<Child> spawnShell(const std::string& script, bool ownGroup = false, int stdoutFd = -1) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (ownGroup) {
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child's pid its group id, so a kill sent to that group reaches what
        // the script starts but not the test itself.
        posix_spawnattr_setpgroup(&attr, 0);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made by dup2 carries no close-on-exec flag, so a pipe opened with O_CLOEXEC
    // still reaches the shell as its output.
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    EXPECT_EQ(rc, 0);
    return std::make_shared<Child>(pid);
}

using Statuses = std::vector<ExitStatus>;

// A list of exactly one status: compared with Reports::of, it also fails when a child was reported
// twice or not at all.
Statuses one(int code, bool signalled, bool timedOut = false) {
    return Statuses{ExitStatus{code, signalled, timedOut}};
}

// Every report by child, and the most callbacks seen running at once.
class Reports {
public:
    // The callback holds a bare pointer to these reports, so they must outlive its last run.
    ProcessExitWatch::Callback callbackFor(pid_t pid) {
        return [this, pid](ExitStatus status) {
            // Counted before the lock is taken, so a callback waiting for the mutex still shows up
            // as an overlap. Counted under the lock, the maximum could not pass 1.
            const int running = ++running_;
            int seen = maxRunning_.load();
            // A failed exchange reloads seen. With running 2 and seen 1, another thread storing 3
            // first makes seen 3, and the loop ends without lowering the maximum.
            while (running > seen && !maxRunning_.compare_exchange_weak(seen, running)) {}
            std::scoped_lock lock(mutex_);
            byPid_[pid].push_back(status);
            --running_;
            // Told under the lock, and nothing of these reports is touched
            // after it: a test that sees its last child may destroy them.
            changed_.notify_all();
        };
    }

    // True once `count` children have been reported.
    bool waitForChildren(std::size_t count) {
        std::unique_lock lock(mutex_);
        // The map has one entry per pid, so a second report for the same child does not bring the
        // count closer. When the patience runs out, the result is false.
        return changed_.wait_for(lock, kPatience, [&] { return byPid_.size() >= count; });
    }

    std::vector<ExitStatus> of(pid_t pid) {
        std::scoped_lock lock(mutex_);
        // Asking for a pid without reports gives an empty list but also adds an entry, which
        // children() then counts.
        return byPid_[pid];
    }
    std::size_t children() {
        std::scoped_lock lock(mutex_);
        return byPid_.size();
    }
    int maxRunning() const { return maxRunning_.load(); }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<pid_t, std::vector<ExitStatus>> byPid_;
    std::atomic<int> running_{0};
    std::atomic<int> maxRunning_{0};
};

void waitUntilExited(pid_t pid) {
    siginfo_t info{};
    // WNOWAIT leaves the ended child uncollected, so its status is still there for the watch to
    // find.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
}

// After a signal the code is the bare signal number with signalled set: SIGTERM gives {15, true},
// not the 143 a shell would show.
TEST(ProcessExitWatch, ReportsExitCodesAndSignals) {
    const struct Case {
        const char* script;
        ExitStatus expected;
    } cases[] = {
        {"exit 3", {3, false}},
        {"exit 0", {0, false}},
        {"exit 255", {255, false}},
        {"kill -TERM $$", {SIGTERM, true}},
        {"kill -KILL $$", {SIGKILL, true}},
    };
    ProcessExitWatch watch;
    Reports reports;
    std::vector<pid_t> pids;
    for (const Case& c : cases) {
        auto child = spawnShell(c.script);
        pids.push_back(child->pid());
        watch.watch(child, reports.callbackFor(child->pid()));
    }
    ASSERT_TRUE(reports.waitForChildren(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].script);
        EXPECT_EQ(reports.of(pids[i]), Statuses{cases[i].expected});
    }
}

TEST(ProcessExitWatch, ReportsAChildThatExitedBeforeTheWatch) {
    ProcessExitWatch watch;
    Reports reports;
    auto child = spawnShell("exit 5");
    waitUntilExited(child->pid());
    watch.watch(child, reports.callbackFor(child->pid()));
    ASSERT_TRUE(reports.waitForChildren(1));
    EXPECT_EQ(reports.of(child->pid()), one(5, false));
    // Its owner finds nothing left to collect.
    EXPECT_EQ(child->reap(false), std::nullopt);
}

TEST(ProcessExitWatch, ManyChildrenAreReportedOnceEachOneAfterAnother) {
    ProcessExitWatch watch;
    Reports reports;
    // Keyed by pid, because the reports may arrive in another order than the children were
    // started.
    std::map<pid_t, int> codes;
    for (int i = 0; i < 40; ++i) {
        auto child = spawnShell("exit " + std::to_string(i));
        codes[child->pid()] = i;
        watch.watch(child, reports.callbackFor(child->pid()));
    }
    ASSERT_TRUE(reports.waitForChildren(codes.size()));
    for (const auto& [pid, code] : codes) EXPECT_EQ(reports.of(pid), one(code, false)) << pid;
    EXPECT_EQ(reports.maxRunning(), 1);
}

TEST(ProcessExitWatch, NeverReportsAChildCollectedBeforehand) {
    ProcessExitWatch watch;
    Reports reports;
    auto collected = spawnShell("exit 7");
    ASSERT_EQ(collected->reap(true), (ExitStatus{7, false}));
    watch.watch(collected, reports.callbackFor(collected->pid()));

    // A later child's report comes after anything the first could have caused.
    auto later = spawnShell("exit 1");
    watch.watch(later, reports.callbackFor(later->pid()));
    ASSERT_TRUE(reports.waitForChildren(1));
    EXPECT_EQ(reports.of(later->pid()), one(1, false));
    // One entry in the map means that the collected child's callback never ran.
    EXPECT_EQ(reports.children(), 1u);
}

TEST(ProcessExitWatch, ATimeLimitKillsTheWholeProcessGroup) {
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    // The shell starts a grandchild in its group, tells its pid and waits.
    auto child = spawnShell("sleep 300 & echo $!; wait", /*ownGroup=*/true, out[1]);
    ::close(out[1]);
    std::string text;
    char buffer[64];
    // Stops at the newline, not at the end of the output: the shell and its sleep both hold the
    // write end, so the end would come only after both had exited.
    for (ssize_t n; text.find('\n') == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    const pid_t grandchild = std::stoi(text);
    // Opened before the watch starts, while the grandchild still runs, so the descriptor cannot
    // refer to a later process with the same pid. The test cannot wait for it with waitpid, as it
    // is not its own child.
    const int grandchildFd = static_cast<int>(::syscall(SYS_pidfd_open, grandchild, 0));
    ASSERT_GE(grandchildFd, 0);

    ProcessExitWatch watch;
    Reports reports;
    // A limit of 0 ms has run out at once, so the report shows SIGKILL with timedOut set.
    watch.watch(child, reports.callbackFor(child->pid()), 0ms);
    ASSERT_TRUE(reports.waitForChildren(1));
    EXPECT_EQ(reports.of(child->pid()), one(SIGKILL, true, true));

    // The grandchild ended too: its pidfd turns readable when it exits.
    pollfd p{grandchildFd, POLLIN, 0};
    // The 30 s allowed here are far less than the 300 s sleep, so a grandchild that was merely
    // left to finish cannot pass.
    EXPECT_EQ(::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())), 1);
    ::close(grandchildFd);
}

TEST(ProcessExitWatch, AChildThatEndsInTimeIsNotMarkedTimedOut) {
    ProcessExitWatch watch;
    Reports reports;
    auto child = spawnShell("exit 2", /*ownGroup=*/true);
    watch.watch(child, reports.callbackFor(child->pid()), std::chrono::milliseconds(kPatience));
    ASSERT_TRUE(reports.waitForChildren(1));
    EXPECT_EQ(reports.of(child->pid()), one(2, false, false));
}

TEST(ProcessExitWatch, TheSharedWatchReports) {
    Reports reports;
    auto child = spawnShell("exit 3");
    watchProcessExit(child, reports.callbackFor(child->pid()));
    ASSERT_TRUE(reports.waitForChildren(1));
    EXPECT_EQ(reports.of(child->pid()), one(3, false));
}

}  // namespace
}  // namespace tolvan
