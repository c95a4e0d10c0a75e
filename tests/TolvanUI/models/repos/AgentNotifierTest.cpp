/*
 * Checks which agent signals lead to a system notification, in two separate steps. signalsToTell
 * compares two loads of the worktrees and picks those with a fresh signal; post sends one, unless
 * it was told before or the program is in front. RecordingSystemActions collects what was sent, so
 * the tests count and read the notifications.
 */
#include "TolvanUI/models/repos/AgentNotifier.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/worktrees/AgentSignal.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

// The name is api whatever the id, so titles can't tell two worktrees apart in these tests; the id
// does.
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
    // The flag is captured by reference and can be flipped between posts. A new notifier for each
    // state would not carry over what this one has already told.
    AgentNotifier notifier(system, [&] { return active; });
    const AgentSignal done{AgentSignal::State::Done, "tests pass", Timestamp::fromMillis(1000)};
    const AgentSignal later{AgentSignal::State::Waiting, "push?", Timestamp::fromMillis(2000)};

    notifier.post(notifierWorktree("shop--api"), done);
    notifier.post(notifierWorktree("shop--api"), done);  // seen again in the next refresh
    // Asserted, because the first entry is indexed next.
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
    EXPECT_EQ(system.notifications[2].title, QStringLiteral("api is waiting: push?"));
}

TEST(AgentNotifier, OnlyNewDoneOrWaitingSignalsAreTold) {
    const auto at = [](std::int64_t millis) { return Timestamp::fromMillis(millis); };
    const auto with = [&](const char* id, AgentSignal::State state, std::int64_t millis) {
        GitWorktree w = notifierWorktree(id);
        w.signal = AgentSignal{state, std::nullopt, at(millis)};
        return w;
    };
    using State = AgentSignal::State;
    const std::vector<GitWorktree> before = {with("shop--a", State::Done, 10), with("shop--b", State::Waiting, 10)};
    // A signal is compared with the one the same id had before, and the seen times filter further:
    // seen at 25 hides a signal from 20 but not one from 30. The result keeps the order of this
    // list.
    const std::vector<GitWorktree> now = {
        with("shop--a", State::Done, 10),     // the same signal as before
        with("shop--b", State::Done, 20),     // a newer one
        with("shop--c", State::Waiting, 20),  // a new worktree
        with("shop--d", State::Working, 20),  // working is never told
        with("shop--e", State::Done, 20),     // seen by the user at 25
        with("shop--f", State::Done, 30),     // seen at 25, signalled later
        notifierWorktree("shop--g"),          // no signal
    };
    const std::map<std::string, Timestamp> seen = {{"shop--e", at(25)}, {"shop--f", at(25)}};
    std::vector<std::string> told;
    for (const auto& w : AgentNotifier::signalsToTell(before, now, seen)) told.push_back(w.id);
    EXPECT_EQ(told, (std::vector<std::string>{"shop--b", "shop--c", "shop--f"}));
    // An absent earlier list leaves nothing to compare with, so done signals that are already
    // there don't cause a burst of notices at the start.
    EXPECT_TRUE(AgentNotifier::signalsToTell(std::nullopt, now, {}).empty());  // the first load tells nothing
}

}  // namespace
}  // namespace tolvan::ui::testing
