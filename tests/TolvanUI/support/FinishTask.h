#pragma once
// Runs a coroutine of the desktop's to its end on this thread's event loop,
// which a child process it starts needs; the test fails when it has not ended
// within 30 s of the steady clock.

#include <utility>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace tolvan::testing {

inline void finishTask(QCoro::Task<> task) {
    bool done = false;
    auto wait = [&done](QCoro::Task<> t) -> QCoro::Task<> {
        co_await t;
        done = true;
    };
    auto running = wait(std::move(task));
    QDeadlineTimer deadline(30000);
    while (!done && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_TRUE(done);
}

}  // namespace tolvan::testing
