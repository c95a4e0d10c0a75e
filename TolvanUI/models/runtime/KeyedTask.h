#pragma once
// A task tied to a key: restarting it with another key cancels the running
// one and starts the new one; the same key leaves the running task alone.
// Destroying the owner cancels the task. GUI thread only.

#include <optional>
#include <utility>

#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

template <class Key>
class KeyedTask {
public:
    KeyedTask() = default;
    KeyedTask(const KeyedTask&) = delete;
    KeyedTask& operator=(const KeyedTask&) = delete;
    ~KeyedTask() { cancel(); }

    // Returns whether a new task started.
    template <class Body>
    bool restart(const Key& key, Body body) {
        if (key_ && *key_ == key) return false;
        handle_.cancel();
        key_ = key;
        handle_ = TaskHandle<>::start(std::move(body));
        return true;
    }

    // Cancels the task and forgets its key, so any key starts anew.
    void cancel() {
        handle_.cancel();
        key_.reset();
    }

    const std::optional<Key>& key() const { return key_; }
    const TaskHandle<>& handle() const { return handle_; }

private:
    std::optional<Key> key_;
    TaskHandle<> handle_;
};

}  // namespace tolvan::ui
