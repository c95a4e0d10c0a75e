#include "TolvanUI/models/shellcard/ShellComparison.h"

#include <deque>

#include <gtest/gtest.h>

#include "TolvanCore/shell/ShellRun.h"
#include "TolvanUI/models/runtime/ClientExecutor.h"
#include "TolvanUI/models/runtime/Wakeup.h"
#include "tests/TolvanUI/support/ManualClock.h"

namespace tolvan::ui {
namespace {

// Holds each comparison until the test lets it run, as a busy worker would.
class ShellComparisonTestWork final : public ClientExecutor {
public:
    QCoro::Task<> execute(std::function<void()> work) override {
        auto wake = Wakeup<bool>::make();
        held.push_back(wake);
        co_await *wake;
        work();
    }
    void runNext() {
        auto wake = held.front();
        held.pop_front();
        wake->fire(true);
        ManualClock::drain();
    }
    std::deque<std::shared_ptr<Wakeup<bool>>> held;
};

ShellRun shellComparisonTestRun(const Uuid& id, std::vector<std::string> lines) {
    ShellRun run;
    run.status.id = id;
    std::vector<ShellLine> kept;
    for (auto& text : lines) kept.push_back(ShellLine{std::move(text), false});
    run.output = ShellOutput::fromLines(kept);
    return run;
}

TEST(ShellComparison, ComputesEachPairOnceAndKeepsOnlyTheNewestWish) {
    auto work = std::make_shared<ShellComparisonTestWork>();
    ShellComparison comparison(work);
    const ShellRun older = shellComparisonTestRun(Uuid::random(), {"a", "b", "c"});
    ShellRun newer = shellComparisonTestRun(Uuid::random(), {"a", "x", "c"});
    comparison.request(older, newer);
    comparison.request(older, newer);  // a repaint while it runs
    EXPECT_EQ(comparison.started(), 1u);
    // The live run grows while the first comparison runs.
    ShellRun grown = newer;
    grown.output.append("d", false);
    comparison.request(older, grown);
    work->runNext();
    // The first answer is stale: not kept, and the newest pair is computed.
    EXPECT_EQ(comparison.result(ShellComparison::pairOf(older, newer)), nullptr);
    EXPECT_EQ(comparison.started(), 2u);
    work->runNext();
    const auto* result = comparison.result(ShellComparison::pairOf(older, grown));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->counts.added, 2);
    EXPECT_EQ(result->counts.removed, 1);
    for (int i = 0; i < 3; ++i) comparison.request(older, grown);
    EXPECT_EQ(comparison.started(), 2u);
    EXPECT_TRUE(work->held.empty());
}

}  // namespace
}  // namespace tolvan::ui
