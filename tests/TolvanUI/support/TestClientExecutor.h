#pragma once
// Runs client calls on the GUI thread against scripted fakes: the call happens
// at once (so it is logged where the model made it), and the answer arrives
// after the scripted latency on the ManualClock, or when the test releases a
// deferred call, or else on the next turn of the event loop. No threads.

#include <memory>
#include <utility>

#include "TolvanUI/models/runtime/ClientCalls.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/support/client/FakeClientPtr.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::ui::testing {

class TestClientExecutor final : public ClientExecutor {
public:
    // `script`: the script of the fakes the calls reach (a FakeClient, or
    // the fake of one area).
    TestClientExecutor(std::shared_ptr<tolvan::testing::FakeScript> script, ManualClock& clock)
        : script_(std::move(script)), clock_(clock) {}

    QCoro::Task<> execute(std::function<void()> work) override;

    // A ClientCalls over every area of a fake client and this executor.
    static ClientCalls calls(const tolvan::testing::FakeClientPtr& client, ManualClock& clock);
    // A ClientCalls that reaches the fake of one area alone, for a model
    // that calls only that area: calls<TolvanShellClient>(shell, clock).
    template <class Area, class Fake>
    static ClientCalls calls(const std::shared_ptr<Fake>& fake, ManualClock& clock) {
        ClientAreas areas;
        areas.set<Area>(fake);
        return ClientCalls(std::move(areas), std::make_shared<TestClientExecutor>(fake, clock));
    }

    // Ends every call still held back or waiting out its latency, as if the
    // box answered it now: a test that never released one would otherwise
    // leave its caller suspended for good. Each test's end calls it.
    // Answers whether any call was still waiting.
    static bool endPendingCalls();

private:
    std::shared_ptr<tolvan::testing::FakeScript> script_;
    ManualClock& clock_;
};

}  // namespace tolvan::ui::testing
