/*
 * Runs work on a thread pool and resumes the awaiting coroutine once it has ended. Destruction and
 * waitForRunningCalls both block until the pool is idle.
 */
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"

#include <QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "TolvanUI/models/runtime/ThreadHandOff.h"

namespace tolvan::ui {

ThreadPoolExecutor::ThreadPoolExecutor(int threads) : pool_(std::make_unique<QThreadPool>()) {
    pool_->setMaxThreadCount(threads);
}

ThreadPoolExecutor::~ThreadPoolExecutor() { pool_->waitForDone(); }

void ThreadPoolExecutor::waitForRunningCalls() { pool_->waitForDone(); }

QCoro::Task<> runOnPool(QThreadPool& pool, std::function<void()> work) {
    // The frame outlives the call, so this address marks both hand-overs.
    const void* edge = &work;
    // Moving `work` out empties it but leaves its address in the coroutine frame, so `edge` stays
    // usable.
    auto marked = [edge, work = std::move(work)] {
        takeOver(edge);
        work();
        handOver(edge);
    };
    // This must precede the run call, because a pool thread may start the work immediately.
    handOver(edge);
    co_await QtConcurrent::run(&pool, std::move(marked));
    takeOver(edge);
}

QCoro::Task<> ThreadPoolExecutor::execute(std::function<void()> work) { return runOnPool(*pool_, std::move(work)); }

}  // namespace tolvan::ui
