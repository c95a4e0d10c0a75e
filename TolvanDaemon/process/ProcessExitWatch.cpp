#include "TolvanDaemon/process/ProcessExitWatch.h"

#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {
namespace {

constexpr std::uint64_t kWakeId = 0;

int openPidfd(pid_t pid) {
    // The descriptor is close-on-exec by the kernel's own rule.
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

void runCallback(const ProcessExitWatch::Callback& onExit, ExitStatus status) {
    // A throwing owner must not end the thread every other watch depends on.
    try {
        if (onExit) onExit(status);
    } catch (...) {}
}

// SIGKILL to the child's process group when it leads one, else to the child
// alone: a child left in the box's own group must not take the box with it.
// Answers false when the child had exited already.
bool killForTimeLimit(Child& child) {
    auto lock = child.lock();
    if (child.isReapedLocked()) return false;
    const pid_t pid = child.pid();
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0)
        return false;
    if (::getpgid(pid) == pid) ::kill(-pid, SIGKILL);
    else ::kill(pid, SIGKILL);
    return true;
}

}  // namespace

ProcessExitWatch::ProcessExitWatch() {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kWakeId;
    if (epoll_ < 0 || wakeFd_ < 0 || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeFd_, &event) != 0) {
        const int err = errno;
        if (epoll_ >= 0) ::close(epoll_);
        if (wakeFd_ >= 0) ::close(wakeFd_);
        throw DaemonError::internal("cannot watch child processes: " + std::generic_category().message(err));
    }
    thread_ = std::thread([this] { run(); });
}

ProcessExitWatch::~ProcessExitWatch() {
    {
        std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    wake();
    thread_.join();
    for (auto& [id, w] : watches_) ::close(w.pidfd);
    ::close(wakeFd_);
    ::close(epoll_);
}

void ProcessExitWatch::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void ProcessExitWatch::watch(std::shared_ptr<Child> child, Callback onExit,
                             std::optional<std::chrono::milliseconds> timeLimit) {
    if (!child) return;
    int pidfd = -1;
    {
        // Under the child's lock its pid cannot have been collected and
        // handed to another process, so the handle names this child.
        auto childLock = child->lock();
        if (child->isReapedLocked()) return;
        pidfd = openPidfd(child->pid());
    }
    std::scoped_lock lock(mutex_);
    if (stopping_) {
        if (pidfd >= 0) ::close(pidfd);
        return;
    }
    if (pidfd < 0) {
        // Gone already (collected behind Child's back): the thread settles it
        // the same way, one collect attempt and a report of what it finds.
        unwatchable_.push_back(Ready{std::move(child), std::move(onExit)});
        wake();
        return;
    }
    const std::uint64_t id = nextId_++;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = id;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, pidfd, &event) != 0) {
        const int err = errno;
        ::close(pidfd);
        throw DaemonError::internal("cannot watch a child process: " + std::generic_category().message(err));
    }
    Watch w{pidfd, std::move(child), std::move(onExit), std::nullopt, false};
    if (timeLimit) w.deadline = std::chrono::steady_clock::now() + *timeLimit;
    watches_.emplace(id, std::move(w));
    if (timeLimit) wake();  // the thread's sleep may be longer than this limit
}

int ProcessExitWatch::expireLocked(std::vector<std::pair<std::uint64_t, std::shared_ptr<Child>>>& due) {
    const auto now = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> next;
    for (auto& [id, w] : watches_) {
        if (!w.deadline) continue;
        if (*w.deadline <= now) {
            w.deadline.reset();
            due.emplace_back(id, w.child);
        } else if (!next || *w.deadline < *next) {
            next = w.deadline;
        }
    }
    if (!next) return -1;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
    return static_cast<int>(std::min<long long>(wait, 60'000));
}

void ProcessExitWatch::run() {
    std::array<epoll_event, 64> events{};
    for (;;) {
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Child>>> due;
        std::vector<Ready> unwatchable;
        int timeout = -1;
        {
            std::scoped_lock lock(mutex_);
            if (stopping_) return;
            timeout = expireLocked(due);
            unwatchable.swap(unwatchable_);
        }
        for (auto& [id, child] : due) {
            if (!killForTimeLimit(*child)) continue;
            std::scoped_lock lock(mutex_);
            if (auto it = watches_.find(id); it != watches_.end()) it->second.timedOut = true;
        }
        for (Ready& r : unwatchable) {
            std::optional<ExitStatus> status;
            {
                auto childLock = r.child->lock();
                status = r.child->tryReapLocked();
            }
            if (status) runCallback(r.onExit, *status);
        }
        if (!due.empty()) continue;  // the next deadline may be sooner than computed

        const int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), timeout);
        if (n < 0) continue;  // EINTR
        for (int i = 0; i < n; ++i) {
            const std::uint64_t id = events[i].data.u64;
            if (id == kWakeId) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &count, sizeof count);
                continue;
            }
            Watch w;
            {
                std::scoped_lock lock(mutex_);
                auto it = watches_.find(id);
                if (it == watches_.end()) continue;
                w = std::move(it->second);
                watches_.erase(it);
                ::epoll_ctl(epoll_, EPOLL_CTL_DEL, w.pidfd, nullptr);
            }
            ::close(w.pidfd);
            // The pidfd is readable once the child has exited, so this wait
            // returns at once; whoever collected it first reports it.
            if (std::optional<ExitStatus> status = w.child->reap(true)) {
                status->timedOut = w.timedOut;
                runCallback(w.onExit, *status);
            }
        }
    }
}

ProcessExitWatch& processExitWatch() {
    static ProcessExitWatch* const shared = new ProcessExitWatch();
    return *shared;
}

void watchProcessExit(std::shared_ptr<Child> child, ProcessExitWatch::Callback onExit,
                      std::optional<std::chrono::milliseconds> timeLimit) {
    processExitWatch().watch(std::move(child), std::move(onExit), timeLimit);
}

}  // namespace tolvan
