#pragma once
// Runs client calls on a pool of its own, never Qt's global pool, so that
// long polls (which hold a thread for up to 25 s) cannot starve page reads.
// Created and awaited on the GUI thread; the work runs on the pool.

#include <memory>

#include "TolvanUI/models/runtime/ClientExecutor.h"

class QThreadPool;

namespace tolvan::ui {

// Runs `work` on `pool` and resumes once it has ended. The hand-over to the
// pool thread and back is marked for the race checker (see ThreadHandOff.h),
// so what `work` writes may be read after the await.
QCoro::Task<> runOnPool(QThreadPool& pool, std::function<void()> work);

class ThreadPoolExecutor final : public ClientExecutor {
public:
    static constexpr int kThreads = 16;
    explicit ThreadPoolExecutor(int threads = kThreads);
    ~ThreadPoolExecutor() override;  // waits for running calls

    QCoro::Task<> execute(std::function<void()> work) override;
    // Blocks until no call runs or waits for a thread. A task still suspended
    // on a call keeps the executor alive, so an owner whose clients' services
    // go away next waits here rather than on the executor's destruction.
    void waitForRunningCalls();

private:
    std::unique_ptr<QThreadPool> pool_;
};

}  // namespace tolvan::ui
