#pragma once
// Runs client calls on the GUI thread against a FakeClient: the call happens
// at once (so it is logged where the model made it), and the answer arrives
// after the scripted latency on the ManualClock, or when the test releases a
// deferred call, or else on the next turn of the event loop. No threads.

#include <memory>

#include "TolvanUI/models/runtime/ClientCalls.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/support/FakeClient.h"

namespace tolvan::ui::testing {

class TestClientExecutor final : public ClientExecutor {
public:
    TestClientExecutor(std::shared_ptr<tolvan::testing::FakeClient> client, ManualClock& clock)
        : client_(std::move(client)), clock_(clock) {}

    QCoro::Task<> execute(std::function<void()> work) override;

    // A ClientCalls over a fake client and this executor.
    static ClientCalls calls(const std::shared_ptr<tolvan::testing::FakeClient>& client, ManualClock& clock);

private:
    std::shared_ptr<tolvan::testing::FakeClient> client_;
    ManualClock& clock_;
};

}  // namespace tolvan::ui::testing
