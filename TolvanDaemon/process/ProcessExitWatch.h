#pragma once
// Learns of child processes' exits without a blocked thread per child: each
// watched child is a pidfd in one epoll set, served by one watcher thread.
// The owner's callback runs once per child, on that thread, one callback
// after another, so callbacks must be short and hand longer work on. An
// optional time limit kills the child's whole process group (when the child
// leads one), so grandchildren that hold its pipes end with it.
// Thread-safe; the process shares one watch through processExitWatch().

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "TolvanDaemon/process/Child.h"

namespace tolvan {

class ProcessExitWatch {
public:
    using Callback = std::function<void(ExitStatus)>;

    // Throws DaemonError (internal) when the kernel refuses the epoll set.
    ProcessExitWatch();
    // Stops the thread; children still watched are then never reported.
    ~ProcessExitWatch();
    ProcessExitWatch(const ProcessExitWatch&) = delete;
    ProcessExitWatch& operator=(const ProcessExitWatch&) = delete;

    // Reports the child's exit to `onExit`, also when it exited before this
    // call; a child already collected through Child is never reported. With
    // a time limit, a child still running when it passes gets SIGKILL, sent
    // to its process group when it leads one, and is reported with timedOut.
    // Throws DaemonError (internal) when the kernel refuses the watch.
    void watch(std::shared_ptr<Child> child, Callback onExit,
               std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);

private:
    struct Watch {
        int pidfd = -1;
        std::shared_ptr<Child> child;
        Callback onExit;
        std::optional<std::chrono::steady_clock::time_point> deadline;
        bool timedOut = false;
    };
    struct Ready {
        std::shared_ptr<Child> child;
        Callback onExit;
    };

    void run();
    void wake();
    // Adds the watches whose time is up to `due` and answers how long epoll
    // may sleep (-1: no limit).
    int expireLocked(std::vector<std::pair<std::uint64_t, std::shared_ptr<Child>>>& due);

    int epoll_ = -1;
    int wakeFd_ = -1;
    std::uint64_t nextId_ = 1;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::unordered_map<std::uint64_t, Watch> watches_;
    std::vector<Ready> unwatchable_;  // children without a pidfd, settled on the thread
    bool stopping_ = false;
    std::thread thread_;
};

// The one watch of the process, made on first use and never torn down, so a
// callback may still run while the program exits.
ProcessExitWatch& processExitWatch();

// processExitWatch().watch(...)
void watchProcessExit(std::shared_ptr<Child> child, ProcessExitWatch::Callback onExit,
                      std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);

}  // namespace tolvan
