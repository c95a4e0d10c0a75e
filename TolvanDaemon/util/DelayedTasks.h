#pragma once
// One process-wide thread that runs small tasks after a delay: the time
// limits and abandon checks of database sessions, which must fire while the
// session's own queue is blocked in a statement. Tasks run one after another
// and must be short. Any thread may schedule or cancel.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace tolvan {

class DelayedTasks {
public:
    using Id = std::uint64_t;

    static DelayedTasks& shared();

    DelayedTasks();
    ~DelayedTasks();
    DelayedTasks(const DelayedTasks&) = delete;
    DelayedTasks& operator=(const DelayedTasks&) = delete;

    Id after(std::chrono::milliseconds delay, std::function<void()> task);
    // A task not yet started does not run; one that runs is not waited for.
    void cancel(Id id);

private:
    using Clock = std::chrono::steady_clock;
    void loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    // guarded by mutex_
    std::multimap<Clock::time_point, std::pair<Id, std::function<void()>>> tasks_;
    Id next_ = 1;
    bool stopping_ = false;

    std::thread thread_;
};

}  // namespace tolvan
