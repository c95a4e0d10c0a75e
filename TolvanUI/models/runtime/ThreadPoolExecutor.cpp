#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"

#include <QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace tolvan::ui {

ThreadPoolExecutor::ThreadPoolExecutor(int threads) : pool_(std::make_unique<QThreadPool>()) {
    pool_->setMaxThreadCount(threads);
}

ThreadPoolExecutor::~ThreadPoolExecutor() { pool_->waitForDone(); }

void ThreadPoolExecutor::waitForRunningCalls() { pool_->waitForDone(); }

QCoro::Task<> ThreadPoolExecutor::execute(std::function<void()> work) {
    co_await QtConcurrent::run(pool_.get(), std::move(work));
}

}  // namespace tolvan::ui
