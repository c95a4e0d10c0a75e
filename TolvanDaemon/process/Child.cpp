#include "TolvanDaemon/process/Child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tolvan {

std::optional<ExitStatus> Child::tryReapLocked() {
    if (reaped_) return std::nullopt;
    int status = 0;
    pid_t got = 0;
    do {
        got = ::waitpid(pid_, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return std::nullopt;
    reaped_ = true;
    if (got < 0) return ExitStatus{-1, false};
    if ((status & 0x7f) != 0) return ExitStatus{status & 0x7f, true};
    return ExitStatus{(status >> 8) & 0xff, false};
}

std::optional<ExitStatus> Child::reap(bool wait) {
    if (wait) {
        {
            std::scoped_lock guard(mutex_);
            if (reaped_) return std::nullopt;
        }
        // WNOWAIT leaves the child waitable, so the collecting below happens
        // under the lock like every other.
        siginfo_t info{};
        int rc = 0;
        do {
            rc = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
        } while (rc < 0 && errno == EINTR);
    }
    std::scoped_lock guard(mutex_);
    return tryReapLocked();
}

bool Child::signal(int sig, bool wholeGroup) {
    std::scoped_lock guard(mutex_);
    if (reaped_) return false;
    return ::kill(wholeGroup ? -pid_ : pid_, sig) == 0;
}

bool Child::leadsGroup() const {
    std::scoped_lock guard(mutex_);
    return !reaped_ && ::getpgid(pid_) == pid_;
}

}  // namespace tolvan
