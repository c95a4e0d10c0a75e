/*
 * Runs coroutines to completion on a manual clock over one stored box. Both kinds of run wrap the
 * task so that its end sets a flag, and settle alternates draining and advancing until that flag
 * is set.
 */
#include "tests/TolvanUI/support/BoxHarness.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"

namespace tolvan::ui::testing {

BoxHarness::BoxHarness() { StoredBox::install(box, *client); }
BoxHarness::~BoxHarness() = default;

Uuid cardId(std::uint8_t id) {
    Uuid out;
    out.bytes[0] = 0xC0;
    out.bytes[15] = id;
    return out;
}

Card noteCard(std::uint8_t id, const std::string& text) {
    Card card;
    card.id = cardId(id);
    // Ids also order the cards in time: noteCard(2, ...) is created at 1002 ms, one after
    // noteCard(1, ...).
    card.createdAt = Timestamp::fromMillis(1000 + id);
    card.body.value = CardBody::Note{text};
    return card;
}

void BoxHarness::seedShop() {
    box->projects = {Project::make("shop", "Shop", {}, {}, {}), Project::make("blog", "Blog", {}, {}, {})};
    Investigation w = Investigation::make(Uuid::random(), "Work", {});
    w.project = "shop";
    w.cards = {noteCard(1, "one"), noteCard(2, "two")};
    w.layout = WorkspaceLayout{};
    work = box->put(std::move(w)).id;
}

ClientCalls BoxHarness::calls() { return TestClientExecutor::calls(client, clock); }

void BoxHarness::run(QCoro::Task<> task) {
    bool done = false;
    auto wrapper = [](QCoro::Task<> t, bool& finished) -> QCoro::Task<> {
        co_await std::move(t);
        finished = true;
    }(std::move(task), done);
    settle(done);
}

void BoxHarness::settle(const bool& done) {
    // Small steps, each well below a sync tick, so a test that runs one
    // operation sees no loop tick unless a latency it scripted is that long.
    for (int step = 0; step < 2000 && !done; ++step) {
        // Draining comes before the first advance, so a task that needs no waiting finishes with
        // the clock unmoved. The limit is 2000 steps of 1 ms, two seconds of manual time.
        ManualClock::drain();
        if (done) break;
        clock.advance(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done) << "the operation never finished";
}

void BoxHarness::tick(int count) {
    for (int i = 0; i < count; ++i) {
        clock.advance(std::chrono::milliseconds(1500));
        // Draining inside the loop lets work woken by one tick wait again before the next; tick(2)
        // moves 3000 ms in two stages.
        ManualClock::drain();
    }
}

}  // namespace tolvan::ui::testing
