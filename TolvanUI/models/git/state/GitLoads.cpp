#include "TolvanUI/models/git/state/GitLoads.h"

namespace tolvan::ui {

GitLoads::GitLoads(Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock), state_(std::make_shared<State>(clock)) {}

GitLoads::~GitLoads() { cancelAll(); }

bool GitLoads::isLoading(const std::string& key) const { return state_->running.contains(key); }

std::vector<std::string> GitLoads::loadingKeys(std::string_view prefix) const {
    std::vector<std::string> keys;
    for (auto it = state_->running.lower_bound(std::string(prefix));
         it != state_->running.end() && std::string_view(it->first).starts_with(prefix); ++it)
        keys.push_back(it->first);
    return keys;
}

void GitLoads::cancelAll() {
    for (const auto& [key, handle] : state_->running) handle.cancel();
}

void GitLoads::markDone(const std::string& key) { state_->finished[key] = clock_.now(); }

std::optional<Clock::Instant> GitLoads::doneAt(const std::string& key) const {
    const auto found = state_->finished.find(key);
    if (found == state_->finished.end()) return std::nullopt;
    return found->second;
}

namespace {

GitLoads::Result gitLoadsOutcome(const std::optional<GitLoads::Result>& result) {
    if (result) return *result;
    return std::unexpected(APIError(std::string(cancelledCode), "The load was cancelled."));
}

}  // namespace

QCoro::Task<GitLoads::Result> GitLoads::load(std::string key, bool force, Clock::Duration maxAge, Work work) {
    // Held weakly across the waits: the loads may go with their window, and
    // a load that ends after that records nothing (the clock went too).
    std::weak_ptr<State> weak = state_;
    if (const auto it = state_->running.find(key); it != state_->running.end()) {
        const TaskHandle<Result> running = it->second;
        co_await running.finished();
        if (!force) co_return gitLoadsOutcome(running.result());
        std::optional<TaskHandle<Result>> later;
        if (const auto state = weak.lock()) {
            if (const auto again = state->running.find(key); again != state->running.end()) later = again->second;
        } else {
            co_return gitLoadsOutcome(std::nullopt);
        }
        // Another forced ask may have started a load while this one waited:
        // that one began after this ask too, so it serves.
        if (later) {
            co_await later->finished();
            co_return gitLoadsOutcome(later->result());
        }
    } else if (!force && maxAge.count() > 0) {
        const auto last = state_->finished.find(key);
        if (last != state_->finished.end() && clock_.now() - last->second < maxAge) co_return Result{};
    }
    if (weak.expired()) co_return gitLoadsOutcome(std::nullopt);
    Clock* clock = &weak.lock()->clock;
    auto body = [weak, key, clock, work = std::move(work)](CancelToken) -> QCoro::Task<Result> {
        Result result = std::unexpected(APIError(std::string(unreachableCode), "The load failed."));
        try {
            result = co_await work();
        } catch (const std::exception& e) {
            result = std::unexpected(APIError(std::string(unreachableCode), e.what()));
        }
        // The window may have gone meanwhile; then nothing is recorded.
        if (const auto kept = weak.lock()) {
            kept->running.erase(key);
            kept->finished[key] = clock->now();
        }
        co_return result;
    };
    const TaskHandle<Result> handle = TaskHandle<Result>::start(std::move(body));
    // Work that never suspended has ended already and cleaned up after itself.
    if (const auto state = weak.lock(); state && !handle.isDone()) state->running[key] = handle;
    co_await handle.finished();
    co_return gitLoadsOutcome(handle.result());
}

}  // namespace tolvan::ui
