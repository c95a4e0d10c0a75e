/*
 * Plays back outcomes a test has queued in place of a real server. Each run records its settings,
 * takes the front step and either returns at once or blocks its thread until the stop token fires.
 * The counters, the queue and the canned identity and port answers share one mutex, so a test can
 * look in from another thread while a run blocks.
 */
#include "tests/TolvanUI/support/ScriptedServerHost.h"

namespace tolvan::ui::testing {

void ScriptedServerHost::script(Step step) {
    std::scoped_lock lock(mutex_);
    steps_.push_back(std::move(step));
}

void ScriptedServerHost::setIdentity(std::optional<std::string> pin, std::string error) {
    std::scoped_lock lock(mutex_);
    pin_ = std::move(pin);
    identityError_ = std::move(error);
}

void ScriptedServerHost::setPortHolder(std::optional<ServerPortHolder> holder) {
    std::scoped_lock lock(mutex_);
    holder_ = std::move(holder);
}

std::vector<ServerRunSettings> ScriptedServerHost::runs() const {
    std::scoped_lock lock(mutex_);
    return runs_;
}

int ScriptedServerHost::active() const {
    std::scoped_lock lock(mutex_);
    return active_;
}

std::optional<std::string> ScriptedServerHost::loadIdentity(std::string& error) {
    std::scoped_lock lock(mutex_);
    // The caller's error text is left untouched when there is a pin.
    if (!pin_) error = identityError_;
    return pin_;
}

ServerRunEnd ScriptedServerHost::runServer(const ServerRunSettings& settings, std::function<void()> onReady,
                                           std::stop_token stop) {
    Step step;
    {
        std::scoped_lock lock(mutex_);
        runs_.push_back(settings);
        if (!steps_.empty()) {
            step = steps_.front();
            steps_.pop_front();
        }
        ++active_;
    }
    if (step.kind == Step::Kind::Fail) {
        std::scoped_lock lock(mutex_);
        --active_;
        return step.end;
    }
    // Called with the mutex released, so the callback may itself ask for runs() or active()
    // without deadlocking.
    if (step.kind == Step::Kind::Serve && onReady) onReady();
    std::unique_lock lock(mutex_);
    // The predicate is never true, so only a stop request ends this wait; one made earlier ends it
    // at once.
    changed_.wait(lock, stop, [] { return false; });
    --active_;
    if (step.kind == Step::Kind::Hold) return step.end;
    ServerRunEnd end;
    end.cancelled = true;
    return end;
}

std::optional<ServerPortHolder> ScriptedServerHost::portHolder(std::uint16_t) {
    std::scoped_lock lock(mutex_);
    return holder_;
}

}  // namespace tolvan::ui::testing
