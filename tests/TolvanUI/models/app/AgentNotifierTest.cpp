/*
 * Posts signals to one notifier and counts what reaches the recording system actions. What has
 * been told is remembered per worktree, and a post made while the program is in front leaves no
 * such record.
 */
#include "TolvanUI/models/app/AgentNotifier.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitWorktree.h"
#include "TolvanCore/workspace/AgentSignal.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

// Only the id varies, so the tests show that worktrees are told apart by id even when their names
// are equal.
GitWorktree notifierWorktree(const char* id) {
    GitWorktree w;
    w.id = id;
    w.repo = "shop";
    w.name = "api";
    w.branch = "main";
    return w;
}

TEST(AgentNotifier, EachSignalIsToldOnceAndNeverWhileTheProgramIsInFront) {
    RecordingSystemActions system;
    bool active = false;
    // The lambda captures the flag by reference, so flipping it below changes the notifier's next
    // answer.
    AgentNotifier notifier(system, [&] { return active; });
    const AgentSignal done{AgentSignal::State::Done, "tests pass", Timestamp::fromMillis(1000)};
    const AgentSignal later{AgentSignal::State::Waiting, "push?", Timestamp::fromMillis(2000)};

    notifier.post(notifierWorktree("shop--api"), done);
    notifier.post(notifierWorktree("shop--api"), done);  // seen again in the next refresh
    ASSERT_EQ(system.notifications.size(), 1u);
    EXPECT_EQ(system.notifications[0].title, QStringLiteral("api is done"));
    EXPECT_EQ(system.notifications[0].body, QStringLiteral("tests pass"));

    notifier.post(notifierWorktree("shop--web"), done);  // same time, another worktree
    EXPECT_EQ(system.notifications.size(), 2u);

    active = true;
    notifier.post(notifierWorktree("shop--api"), later);
    EXPECT_EQ(system.notifications.size(), 2u);
    active = false;
    notifier.post(notifierWorktree("shop--api"), later);  // not recorded while in front: told now
    ASSERT_EQ(system.notifications.size(), 3u);
    // A waiting signal carries its text in the title, while a done one puts it in the body.
    EXPECT_EQ(system.notifications[2].title, QStringLiteral("api is waiting: push?"));
}

}  // namespace
}  // namespace tolvan::ui::testing
