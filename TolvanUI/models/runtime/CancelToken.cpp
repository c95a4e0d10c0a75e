/*
 * Copies of a token own one State together, while subscriptions point at it weakly, so a
 * subscription may outlive the tokens and then has nothing to remove. Registering files a wake-up
 * under a fresh id, and dropping the subscription erases the entry with that id.
 */
#include "TolvanUI/models/runtime/CancelToken.h"

#include <utility>
#include <vector>

namespace tolvan::ui {

struct CancelToken::Subscription::State {
    bool cancelled = false;
    // Starts at 1 because id 0 marks a subscription that holds nothing.
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> wakes;
};

CancelToken::CancelToken() : state_(std::make_shared<Subscription::State>()) {}

bool CancelToken::isCancelled() const { return state_->cancelled; }

void CancelToken::cancel() const {
    if (state_->cancelled) return;
    // Set before the wake-ups run, so a nested cancel() returns at once and a wake-up registered
    // meanwhile runs immediately.
    state_->cancelled = true;
    // A wake-up may drop its own subscription or register another one, so
    // run them from a copy taken before any of them runs.
    auto wakes = std::move(state_->wakes);
    state_->wakes.clear();
    const auto keep = state_;
    for (auto& [id, wake] : wakes) wake();
}

CancelToken::Subscription CancelToken::onCancel(std::function<void()> wake) const {
    Subscription subscription;
    if (state_->cancelled) {
        wake();
        // Still empty, so its destructor has nothing to erase.
        return subscription;
    }
    subscription.state_ = state_;
    subscription.id_ = state_->nextId++;
    state_->wakes.emplace_back(subscription.id_, std::move(wake));
    return subscription;
}

CancelToken::Subscription::Subscription(Subscription&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

CancelToken::Subscription& CancelToken::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Erases the wake-up held so far; once the id is overwritten, nothing could find that
        // entry again.
        reset();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

CancelToken::Subscription::~Subscription() { reset(); }

void CancelToken::Subscription::reset() {
    const auto state = state_.lock();
    if (!state || id_ == 0) return;
    std::erase_if(state->wakes, [this](const auto& entry) { return entry.first == id_; });
    id_ = 0;
}

}  // namespace tolvan::ui
