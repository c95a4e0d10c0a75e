#pragma once
// Waits for tasks that already run side by side (QCoro tasks start at once),
// and gives their results in the order of the list. GUI thread only.

#include <vector>

#include <QCoroTask>

namespace tolvan::ui {

inline QCoro::Task<> awaitAll(std::vector<QCoro::Task<>> tasks) {
    for (auto& task : tasks) co_await task;
}

template <class T>
QCoro::Task<std::vector<T>> awaitAll(std::vector<QCoro::Task<T>> tasks) {
    std::vector<T> results;
    results.reserve(tasks.size());
    for (auto& task : tasks) results.push_back(co_await task);
    co_return results;
}

}  // namespace tolvan::ui
