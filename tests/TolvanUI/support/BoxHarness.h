#pragma once
// One scripted box on a manual clock, without a window model: what an area's
// test builds its area over, and what WindowHarness builds its windows on.
// Runs coroutines to their end by draining the event loop and advancing the
// clock; no threads, no sleeps. GUI thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QCoroTask>

#include "TolvanCore/workspace/Card.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/StoredBox.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui::testing {

class BoxHarness {
public:
    BoxHarness();
    ~BoxHarness();

    // A project "shop" with one workspace "Work" holding two note cards.
    void seedShop();
    // The box's calls, run on this harness's clock.
    ClientCalls calls();

    // Runs `task` until it has finished; the clock moves in small steps so
    // scripted latencies pass. Fails the test when it never finishes.
    template <class T>
    T run(QCoro::Task<T> task) {
        bool done = false;
        std::optional<T> result;
        // Captureless: a coroutine lambda's captures die with the lambda.
        auto wrapper = [](QCoro::Task<T> t, std::optional<T>& out, bool& finished) -> QCoro::Task<> {
            out = co_await std::move(t);
            finished = true;
        }(std::move(task), result, done);
        settle(done);
        return std::move(*result);
    }
    void run(QCoro::Task<> task);
    // Lets queued work finish without moving the clock.
    void drain() { ManualClock::drain(); }
    // Moves the clock by one sync tick and lets what woke finish.
    void tick(int count = 1);

    tolvan::testing::FakeClientPtr client;
    std::shared_ptr<StoredBox> box = std::make_shared<StoredBox>();
    ManualClock clock;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    Uuid work;  // the seeded workspace

private:
    void settle(const bool& done);
};

// A note card with a readable id (its last byte).
Card noteCard(std::uint8_t id, const std::string& text);
Uuid cardId(std::uint8_t id);

}  // namespace tolvan::ui::testing
