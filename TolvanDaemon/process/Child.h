#pragma once
// One started child process and whether it has been collected. The collected
// flag and the collecting wait share one lock, so a process id is never used
// after it has been collected (when the kernel may give it to another
// process). Thread-safe.

#include <sys/types.h>

#include <mutex>
#include <optional>

namespace tolvan {

struct ExitStatus {
    int code = 0;            // the exit code (0 to 255, -1 when collecting failed), or the signal number
    bool signalled = false;  // ended by a signal
    bool timedOut = false;   // the exit watch's time limit sent that signal
    bool operator==(const ExitStatus&) const = default;
};

class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

    // Held by callers that must know the process id still names this child
    // (to open a handle on it or to signal it) and around tryReapLocked.
    std::unique_lock<std::mutex> lock() const { return std::unique_lock(mutex_); }
    bool isReapedLocked() const { return reaped_; }

    // With the lock held: collects the child when it has exited. Nothing when
    // it still runs or was collected already; a failing wait marks it
    // collected and answers (-1, not signalled).
    std::optional<ExitStatus> tryReapLocked();

    // With `wait`, first waits until the child has exited (leaving it to be
    // collected), then collects it as tryReapLocked does.
    std::optional<ExitStatus> reap(bool wait);

    // Sends `sig` to the child, or to the process group it leads with
    // `wholeGroup`, only while it is not collected, and answers whether it
    // did. Until the process-exit watch (told of the exit by its pidfd) has
    // collected the leader, its pid is held as a zombie's and cannot name
    // another process or group; once it has, the group's id may belong to
    // anyone, so nothing is sent.
    bool signal(int sig, bool wholeGroup);

    // Whether the child leads a process group of its own; false once collected.
    bool leadsGroup() const;

private:
    const pid_t pid_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    bool reaped_ = false;
};

}  // namespace tolvan
