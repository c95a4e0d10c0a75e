/*
 * Keeps the scripted outcomes, the call log and the gate of the latest call under one mutex. A
 * fake's call goes through respond to begin, which logs it, sets the gate and picks an outcome;
 * the executor then takes the gate and applies the latency or deferral itself. Nothing here sleeps
 * or blocks until a release.
 */
#include "tests/support/client/FakeScript.h"

#include "TolvanCore/client/HttpTransport.h"

namespace tolvan::testing {

// What a broken connection throws below a client's own error mapping.
void FakeScript::throwTransportFailure() { throw TransportError("connection refused"); }

bool DeferredCall::isReleased() const {
    std::scoped_lock lock(mutex_);
    return released_;
}

// Keeps a single callback: a second registration before the release replaces the first.
void DeferredCall::onRelease(std::function<void()> wake) {
    {
        std::scoped_lock lock(mutex_);
        if (!released_) {
            wake_ = std::move(wake);
            return;
        }
    }
    // Runs outside the lock, so the callback may use this object again without deadlock.
    wake();
}

void DeferredCall::release() {
    std::function<void()> wake;
    {
        std::scoped_lock lock(mutex_);
        // A repeated release does nothing, so the callback runs at most once.
        if (released_) return;
        released_ = true;
        wake = std::move(wake_);
    }
    if (wake) wake();
}

APIError FakeScript::errorFor(FakeFailure failure) {
    switch (failure) {
        case FakeFailure::NotFound: return APIError("not_found", "not found");
        case FakeFailure::Conflict: return APIError("conflict", "changed on the box since it was read");
        case FakeFailure::Busy: return APIError("busy", "the box is busy");
        case FakeFailure::Cancelled: return APIError("cancelled", "cancelled");
        case FakeFailure::Transport: break;
    }
    // Transport ends up here as an APIError, while fail and failAlways script it as a thrown
    // TransportError instead.
    return APIError("unreachable", "cannot reach the box");
}

void FakeScript::queue(const std::string& op, Outcome outcome, bool standing) {
    std::scoped_lock lock(mutex_);
    Script& script = scripts_[op];
    // A new standing outcome replaces the old one; queued ones add up.
    if (standing) script.standing = std::move(outcome);
    else script.queued.push_back(std::move(outcome));
}

void FakeScript::fail(const std::string& op, FakeFailure failure) {
    // The last field marks a transport failure, which respond checks before any error or value.
    if (failure == FakeFailure::Transport) queue(op, Outcome{{}, {}, {}, true}, false);
    else fail(op, errorFor(failure));
}

void FakeScript::failAlways(const std::string& op, FakeFailure failure) {
    if (failure == FakeFailure::Transport) queue(op, Outcome{{}, {}, {}, true}, true);
    else failAlways(op, errorFor(failure));
}

void FakeScript::fail(const std::string& op, APIError error) {
    queue(op, Outcome{{}, std::move(error), {}, false}, false);
}

void FakeScript::failAlways(const std::string& op, APIError error) {
    queue(op, Outcome{{}, std::move(error), {}, false}, true);
}

void FakeScript::setLatency(const std::string& op, std::chrono::milliseconds latency) {
    std::scoped_lock lock(mutex_);
    // Read when a call begins, so calls already made keep their old latency.
    scripts_[op].latency = latency;
}

void FakeScript::deferNext(const std::string& op, int count) {
    std::scoped_lock lock(mutex_);
    // Counts add up: deferNext of 1 and then 2 holds the next three calls.
    scripts_[op].deferNext += count;
}

bool FakeScript::release(const std::string& op) {
    std::shared_ptr<DeferredCall> call;
    {
        std::scoped_lock lock(mutex_);
        const auto it = scripts_.find(op);
        if (it == scripts_.end() || it->second.waiting.empty()) return false;
        call = it->second.waiting.front();
        it->second.waiting.pop_front();
    }
    // Released after the script's lock is dropped, because the wake callback may call back into
    // this script.
    call->release();
    return true;
}

// Goes by operation name, then oldest first, not by overall call order. Deferrals not yet used by
// a call stay pending.
void FakeScript::releaseAll() {
    std::vector<std::shared_ptr<DeferredCall>> all;
    {
        std::scoped_lock lock(mutex_);
        for (auto& [op, script] : scripts_) {
            all.insert(all.end(), script.waiting.begin(), script.waiting.end());
            script.waiting.clear();
        }
    }
    for (const auto& call : all) call->release();
}

std::size_t FakeScript::waiting(const std::string& op) const {
    std::scoped_lock lock(mutex_);
    const auto it = scripts_.find(op);
    return it == scripts_.end() ? 0 : it->second.waiting.size();
}

std::vector<FakeCall> FakeScript::calls() const {
    std::scoped_lock lock(mutex_);
    return calls_;
}

std::vector<FakeCall> FakeScript::calls(const std::string& op) const {
    std::scoped_lock lock(mutex_);
    std::vector<FakeCall> found;
    for (const FakeCall& call : calls_)
        if (call.op == op) found.push_back(call);
    return found;
}

std::size_t FakeScript::callCount(const std::string& op) const { return calls(op).size(); }

void FakeScript::clearCalls() {
    std::scoped_lock lock(mutex_);
    calls_.clear();
}

FakeScript::Gate FakeScript::takeGate() {
    std::scoped_lock lock(mutex_);
    // Taking resets the gate, so a second take yields no latency and no deferral.
    return std::exchange(gate_, Gate{});
}

std::optional<FakeScript::Outcome> FakeScript::begin(const std::string& op, nlohmann::json args, FakeCall& call) {
    std::scoped_lock lock(mutex_);
    call = FakeCall{op, std::move(args)};
    // Logged before the outcome is chosen, so failing calls are recorded too.
    calls_.push_back(call);
    Script& script = scripts_[op];
    // Overwrites any gate not yet taken.
    gate_ = Gate{script.latency, nullptr};
    if (script.deferNext > 0) {
        --script.deferNext;
        gate_.deferred = std::make_shared<DeferredCall>();
        // The gate and the waiting list share one object, so release reaches whoever took the
        // gate.
        script.waiting.push_back(gate_.deferred);
    }
    // The outcome is fixed at the call, not at release. With A standing and B queued, three calls
    // give B, A, A.
    if (!script.queued.empty()) {
        Outcome outcome = std::move(script.queued.front());
        script.queued.pop_front();
        return outcome;
    }
    // Empty when nothing is scripted; respond then returns a default value.
    return script.standing;
}

}  // namespace tolvan::testing
