#pragma once
// A cancellation flag shared by every copy of a token: the owner of a task
// cancels it, the task checks it after every await. Cancelling also runs the
// wake-ups that pending waits registered, so a sleeping task ends at once.
// GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>

namespace tolvan::ui {

class CancelToken {
public:
    // A fresh token, not cancelled, shared by its copies.
    CancelToken();

    bool isCancelled() const;
    // Sets the flag and runs every registered wake-up once, in the order they
    // were registered. Cancelling again does nothing.
    void cancel() const;

    // Removes its wake-up when destroyed; a wait keeps one for as long as it waits.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();

    private:
        friend class CancelToken;
        void reset();
        struct State;
        std::weak_ptr<State> state_;
        std::uint64_t id_ = 0;
    };

    // Runs `wake` when the token is cancelled; on an already cancelled token
    // it runs at once.
    [[nodiscard]] Subscription onCancel(std::function<void()> wake) const;

    // Copies share one flag.
    bool operator==(const CancelToken& other) const { return state_ == other.state_; }

private:
    std::shared_ptr<Subscription::State> state_;
};

}  // namespace tolvan::ui
