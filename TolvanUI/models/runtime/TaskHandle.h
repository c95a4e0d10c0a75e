#pragma once
// A kept task: its owner can cancel it, ask whether it ended, read its result
// and wait for its end from as many places as it likes (a QCoro::Task can be
// awaited once). Copies share one state; equal handles are the same task.
// Waiters resume from the event loop, never inside the task's own last step.
// GUI thread only.

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <QCoroTask>

#include "TolvanCore/text/ExceptionMessage.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui {

namespace detail {
// Reports an exception a kept task let escape; the task then counts as ended.
void reportEscapedException(const char* what);
}  // namespace detail

template <class T = void>
class TaskHandle {
public:
    using Result = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    // No task: done, never cancelled.
    TaskHandle() = default;

    // Runs `body(token)` at once (up to its first suspension). `body` returns
    // QCoro::Task<T>; it is kept alive until the task ends.
    template <class Body>
    static TaskHandle start(Body body) {
        TaskHandle handle(std::make_shared<State>());
        run(handle.state_, std::move(body));
        return handle;
    }

    bool isValid() const { return state_ != nullptr; }
    bool isDone() const { return !state_ || state_->done; }
    bool isCancelled() const { return state_ && state_->token.isCancelled(); }
    CancelToken token() const { return state_ ? state_->token : CancelToken(); }
    // Cancels the token, which also wakes the task's pending sleep.
    void cancel() const {
        if (state_) state_->token.cancel();
    }
    // Present once the body returned; absent while it runs or when it threw.
    const std::optional<Result>& result() const {
        static const std::optional<Result> none;
        return state_ ? state_->result : none;
    }

    // Resumes once the task has ended (at once, through the loop, when it has).
    QCoro::Task<> finished() const {
        const auto state = state_;
        const auto wake = Wakeup<bool>::make();
        if (!state || state->done) wake->fire(true);
        else state->waiters.push_back(wake);
        co_await *wake;
    }

    bool operator==(const TaskHandle& other) const { return state_ == other.state_; }

private:
    struct State {
        CancelToken token;
        bool done = false;
        std::optional<Result> result;
        std::vector<std::shared_ptr<Wakeup<bool>>> waiters;
    };

    explicit TaskHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    template <class Body>
    static QCoro::Task<> run(std::shared_ptr<State> state, Body body) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await body(state->token);
                state->result = std::monostate{};
            } else {
                state->result = co_await body(state->token);
            }
        } catch (...) {
            detail::reportEscapedException(exceptionMessage(std::current_exception(), "unknown exception").c_str());
        }
        state->done = true;
        for (const auto& wake : std::exchange(state->waiters, {})) wake->fire(true);
    }

    std::shared_ptr<State> state_;
};

}  // namespace tolvan::ui
