#pragma once
// Puts a store's state in memory back as it was unless its change reached the
// disk: a store makes the rollback, changes its state, writes it, and calls
// keep() once the write succeeded. A write that throws (a full disk) leaves
// memory as the file still has it, so what a refused save sent is not served
// until a restart drops it. Used under the store's own lock.

#include <utility>

namespace tolvan {

template <class State>
class StateRollback {
public:
    explicit StateRollback(State& state) : state_(state), before_(state) {}
    ~StateRollback() {
        if (!kept_) state_ = std::move(before_);
    }
    StateRollback(const StateRollback&) = delete;
    StateRollback& operator=(const StateRollback&) = delete;

    // The state as it was before the change.
    const State& before() const { return before_; }
    void keep() { kept_ = true; }

private:
    State& state_;
    State before_;
    bool kept_ = false;
};

}  // namespace tolvan
