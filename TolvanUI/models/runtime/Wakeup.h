#pragma once
// A one-time signal a coroutine can wait for: fire() stores a value and
// resumes the waiter through a queued call, never inside fire() itself, so
// whoever fires (a timer, cancel(), a test) is never re-entered by the
// resumed code. Shared by pointer between the waiter and its firers.
// GUI thread only.

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace tolvan::ui {

namespace detail {
// Resumes `handle` from the event loop, on the next turn.
void resumeQueued(std::coroutine_handle<> handle);
}  // namespace detail

template <class T>
class Wakeup : public std::enable_shared_from_this<Wakeup<T>> {
public:
    static std::shared_ptr<Wakeup> make() { return std::shared_ptr<Wakeup>(new Wakeup); }

    bool hasFired() const { return value_.has_value(); }

    // The first value wins; later fires do nothing.
    void fire(T value) {
        if (value_) return;
        value_ = std::move(value);
        if (waiter_) detail::resumeQueued(std::exchange(waiter_, nullptr));
    }

    // Awaiting a fired wakeup still resumes through the event loop, so a
    // caller sees the same order whether the value came early or late.
    auto operator co_await() {
        struct Awaiter {
            std::shared_ptr<Wakeup> self;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle) {
                if (self->value_) detail::resumeQueued(handle);
                else self->waiter_ = handle;
            }
            T await_resume() { return *self->value_; }
        };
        return Awaiter{this->shared_from_this()};
    }

private:
    Wakeup() = default;
    std::optional<T> value_;
    std::coroutine_handle<> waiter_;
};

}  // namespace tolvan::ui
