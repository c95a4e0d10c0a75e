/*
 * Runs Git loads by key and keeps three pieces of window state that signal their changes. A call
 * to load() joins the work already running under its key, skips work that ended recently enough,
 * or starts it. Running handles and finish times sit in a shared state that the work holds weakly,
 * so work that outlasts this object records nothing.
 */
#include "TolvanUI/models/app/GitLoads.h"

#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

GitLoads::GitLoads(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

GitLoads::~GitLoads() { cancelAll(); }

void GitLoads::setStatusDBOpen(bool open) { setIfChanged(this, statusDBOpen_, open, &GitLoads::statusDBOpenChanged); }

void GitLoads::setEditConnection(const std::optional<DBConnection>& connection) {
    setIfChanged(this, editConnection_, connection, &GitLoads::editConnectionChanged);
}

void GitLoads::setEnvConnection(const std::optional<EnvConnectionDraft>& draft) {
    setIfChanged(this, envConnection_, draft, &GitLoads::envConnectionChanged);
}

bool GitLoads::isLoading(const std::string& key) const { return state_->running.contains(key); }

void GitLoads::cancelAll() {
    for (const auto& [key, handle] : state_->running) handle.cancel();
}

QCoro::Task<GitLoads::Result> GitLoads::load(std::string key, bool force, Clock::Duration maxAge, Work work) {
    if (const auto it = state_->running.find(key); it != state_->running.end()) {
        // The handle is copied before the wait, because the ending work erases its map entry and
        // the iterator would dangle. The joining caller's own work and force are not used.
        const TaskHandle<Result> running = it->second;
        co_await running.finished();
        if (running.result()) co_return *running.result();
        co_return std::unexpected(APIError("cancelled", "The load was cancelled."));
    }
    // With a maxAge of 30 s, a load that ended 10 s ago gives a default Result without running the
    // work; at exactly 30 s the work runs again.
    if (!force && maxAge.count() > 0) {
        const auto last = state_->finished.find(key);
        if (last != state_->finished.end() && clock_.now() - last->second < maxAge) co_return Result{};
    }
    std::weak_ptr<State> weak = state_;
    Clock* clock = &clock_;
    auto body = [weak, key, clock, work = std::move(work)](CancelToken) -> QCoro::Task<Result> {
        Result result = std::unexpected(APIError("unreachable", "The load failed."));
        try {
            result = co_await work();
        } catch (const std::exception& e) {
            result = std::unexpected(APIError("unreachable", e.what()));
        }
        // The window may have gone meanwhile; then nothing is recorded.
        if (const auto state = weak.lock()) {
            state->running.erase(key);
            state->finished[key] = clock->now();
        }
        co_return result;
    };
    const TaskHandle<Result> handle = TaskHandle<Result>::start(std::move(body));
    // Work that never suspended has ended already and cleaned up after itself.
    if (!handle.isDone()) state_->running[key] = handle;
    // After this wait the local handle is read and no member, as this object may be gone by then.
    co_await handle.finished();
    if (handle.result()) co_return *handle.result();
    co_return std::unexpected(APIError("cancelled", "The load was cancelled."));
}

}  // namespace tolvan::ui
