#include "tests/TolvanUI/support/TestClientExecutor.h"

#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui::testing {

namespace {

// Cancelled at a test's end, then replaced; the calls waiting meanwhile
// count themselves in.
struct PendingCalls {
    CancelToken end;
    int waiting = 0;
};

PendingCalls& pendingCalls() {
    static PendingCalls calls;
    return calls;
}

// Counts a call as waiting while it lives.
class Waiting {
public:
    Waiting() { ++pendingCalls().waiting; }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
    ~Waiting() { --pendingCalls().waiting; }
};

}  // namespace

bool TestClientExecutor::endPendingCalls() {
    PendingCalls& calls = pendingCalls();
    const bool any = calls.waiting > 0;
    calls.end.cancel();
    calls.end = CancelToken();
    return any;
}

QCoro::Task<> TestClientExecutor::execute(std::function<void()> work) {
    work();
    const tolvan::testing::FakeScript::Gate gate = script_->takeGate();
    const CancelToken end = pendingCalls().end;
    if (gate.deferred) {
        const Waiting waiting;
        const auto wake = Wakeup<bool>::make();
        gate.deferred->onRelease([wake] { wake->fire(true); });
        const CancelToken::Subscription ended = end.onCancel([wake] { wake->fire(false); });
        co_await *wake;
    }
    if (gate.latency > std::chrono::milliseconds::zero()) {
        const Waiting waiting;
        co_await clock_.sleep(gate.latency, end);
    } else if (!gate.deferred) {
        // An answer never arrives inside the call that asked for it.
        const auto wake = Wakeup<bool>::make();
        wake->fire(true);
        co_await *wake;
    }
}

ClientCalls TestClientExecutor::calls(const tolvan::testing::FakeClientPtr& client, ManualClock& clock) {
    return ClientCalls(client.asClient(), std::make_shared<TestClientExecutor>(client.script(), clock));
}

}  // namespace tolvan::ui::testing
