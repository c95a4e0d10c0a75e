#pragma once
// One thread that runs queued tasks one after another, in order: a session's
// own queue, where every call into its connection happens. Tasks may block
// (a statement, a producer waiting for credits) without holding up anybody
// but the queue's later tasks.
//
// Thread rule: `async` and `sync` may be called from any thread. The queue may
// be destroyed from one of its own tasks (a session released by its last
// work); its thread then ends after that task without touching the object,
// and is joined later (see joinEndedThreads).

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tolvan {

class SerialQueue {
public:
    explicit SerialQueue(std::string name);
    // Runs the tasks queued so far, then ends the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> task);

    // Runs the task on the queue and waits for its answer or its exception.
    // Must not be called from the queue's own thread.
    template <class F>
    auto sync(F&& task) -> decltype(task()) {
        std::packaged_task<decltype(task())()> packaged(std::forward<F>(task));
        auto answer = packaged.get_future();
        async([&packaged] { packaged(); });
        return answer.get();
    }

    bool isCurrent() const { return std::this_thread::get_id() == threadId_; }

    // Waits until every queue destroyed from one of its own tasks has run its
    // last task and its thread has ended, thread-local clean-up included
    // (libraries such as OpenSSL free their per-thread state then). Runs by
    // itself at exit, so no such thread is still at work while the process
    // tears down.
    static void joinEndedThreads();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        // guarded by mutex
        std::deque<std::function<void()>> tasks;
        bool stopping = false;
        bool drained = false;  // the thread runs no more tasks
    };
    // The threads of queues destroyed from their own tasks, until joined.
    struct EndedThreads;

    static void drain(const std::shared_ptr<State>& state);
    static EndedThreads& endedThreads();
    // Joins the ended threads that run no more tasks; with `all`, waits for
    // every one. Never joins the calling thread.
    static void joinEnded(bool all);

    std::shared_ptr<State> state_;
    std::thread thread_;
    std::thread::id threadId_;
};

}  // namespace tolvan
