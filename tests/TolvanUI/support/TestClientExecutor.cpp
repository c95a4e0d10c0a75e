#include "tests/TolvanUI/support/TestClientExecutor.h"

#include "TolvanUI/models/runtime/Wakeup.h"
#include "tests/support/FakeClient.h"

namespace tolvan::ui::testing {

QCoro::Task<> TestClientExecutor::execute(std::function<void()> work) {
    work();
    const tolvan::testing::FakeScript::Gate gate = script_->takeGate();
    if (gate.deferred) {
        const auto wake = Wakeup<bool>::make();
        gate.deferred->onRelease([wake] { wake->fire(true); });
        co_await *wake;
    }
    if (gate.latency > std::chrono::milliseconds::zero()) {
        co_await clock_.sleep(gate.latency);
    } else if (!gate.deferred) {
        // An answer never arrives inside the call that asked for it.
        const auto wake = Wakeup<bool>::make();
        wake->fire(true);
        co_await *wake;
    }
}

ClientCalls TestClientExecutor::calls(const std::shared_ptr<tolvan::testing::FakeClient>& client, ManualClock& clock) {
    return ClientCalls(client, std::make_shared<TestClientExecutor>(client, clock));
}

}  // namespace tolvan::ui::testing
