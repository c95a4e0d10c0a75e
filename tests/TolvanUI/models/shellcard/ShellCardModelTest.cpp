/*
 * Follows a shell card through its runs: a run is started with startShellRun, followed with
 * pollShellRun until it ends, and then kept in the card's history. The fake client gives the
 * answers queued under each call's name, and a deferred call stays unanswered until the test
 * releases it, which lets a test act in the middle of a run. ManualClock::drain then carries the
 * card's coroutines on to their next wait. Approvals are kept in the fixture's prefs, so several
 * cards made in one test share them.
 */
#include "TolvanUI/models/shellcard/ShellCardModel.h"

#include <gtest/gtest.h>

#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeShellClient.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::FakeShellClient;
using ui::testing::TestClientExecutor;

// The root and command are fixed and do not follow what the card sent. Only an Exited status
// carries an exit code; a cancelled or lost run has none.
ShellStatus shellCardModelTestStatus(const Uuid& id, ShellState state = ShellState::Running) {
    ShellStatus status;
    status.id = id;
    status.root = "web";
    status.command = "make test";
    status.state = state;
    if (state == ShellState::Exited) status.exitCode = 0;
    return status;
}

ShellPoll shellCardModelTestPoll(const Uuid& id, std::int64_t from, std::vector<std::string> lines,
                                 ShellState state = ShellState::Running) {
    ShellPoll poll;
    poll.status = shellCardModelTestStatus(id, state);
    poll.from = from;
    for (auto& text : lines) poll.lines.push_back(ShellLine{std::move(text), false});
    // The position the card should ask from next. One line from position 2 gives 3, and an empty
    // answer leaves the position where it was.
    poll.next = from + static_cast<std::int64_t>(poll.lines.size());
    return poll;
}

class ShellCardModelTest : public ::testing::Test {
protected:
    // A card made this way counts its command as typed here, so its runs start without asking for
    // approval.
    std::unique_ptr<ShellCardModel> newCard(std::string command = "make test") {
        return std::make_unique<ShellCardModel>(TestClientExecutor::calls<TolvanShellClient>(client, clock), clock,
                                                store(), "web", std::move(command));
    }
    // Builds the card from a saved body, as if it came from elsewhere. Its command is not trusted
    // until it has been approved, unlike the one in newCard.
    std::unique_ptr<ShellCardModel> restored(std::string command, std::optional<std::string> dir = std::nullopt) {
        CardBody body;
        body.value =
            CardBody::Shell{"web", std::move(command), std::nullopt, {}, std::nullopt, std::move(dir), std::nullopt};
        return ShellCardModel::make(body, TestClientExecutor::calls<TolvanShellClient>(client, clock), clock, store());
    }
    // The identity decides under which prefs entry approvals are kept. An empty one keeps none.
    ShellApprovalStore store(QString identity = QStringLiteral("local")) { return {*prefs, identity}; }
    // Starts a run whose polls answer `polls` in order, each once released.
    QCoro::Task<> startLive(ShellCardModel& card, std::vector<ShellPoll> polls) {
        client->answer("startShellRun", shellCardModelTestStatus(id));
        for (ShellPoll& poll : polls) answerPoll(std::move(poll));
        client->deferNext("pollShellRun", 100);
        auto task = card.run();
        ManualClock::drain();
        return task;
    }
    // An answer is picked when the call is made: queue it before.
    void answerPoll(ShellPoll poll) { client->answer("pollShellRun", std::move(poll)); }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void releasePoll() {
        ASSERT_TRUE(client->release("pollShellRun"));
        ManualClock::drain();
    }

    // Shared with the executors of the cards made from it. Replacing it affects only cards made
    // afterwards.
    std::shared_ptr<FakeShellClient> client = std::make_shared<FakeShellClient>();
    ManualClock clock;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    Uuid id = Uuid::random();
};

TEST_F(ShellCardModelTest, SecondRunWhileTheStartIsUnansweredIsRefused) {
    auto card = newCard();
    client->answer("startShellRun", shellCardModelTestStatus(id));
    client->deferNext("startShellRun");
    client->deferNext("pollShellRun", 10);
    auto first = card->run();
    ManualClock::drain();
    // The card is starting but has no run yet, because the box has not named one. A second run
    // must be refused in this gap as well as later, when the run is live.
    EXPECT_TRUE(card->starting());
    EXPECT_FALSE(card->history().running());
    auto second = card->run();
    ManualClock::drain();
    EXPECT_EQ(client->callCount("startShellRun"), 1u);
    ASSERT_TRUE(client->release("startShellRun"));
    ManualClock::drain();
    EXPECT_FALSE(card->starting());
    ASSERT_TRUE(card->history().running());
    EXPECT_EQ(card->history().live()->status.id, id);
    // Refused for the other reason: the run is now live. The count of starts stays at 1
    // throughout.
    auto third = card->run();
    ManualClock::drain();
    EXPECT_EQ(client->callCount("startShellRun"), 1u);
}

TEST_F(ShellCardModelTest, StopWhileStartingEndsTheRunOnceTheBoxNamesIt) {
    auto card = newCard();
    client->answer("startShellRun", shellCardModelTestStatus(id));
    client->deferNext("startShellRun");
    answerPoll(shellCardModelTestPoll(id, 0, {}, ShellState::Cancelled));
    client->deferNext("pollShellRun", 10);
    auto task = card->run();
    ManualClock::drain();
    ASSERT_TRUE(card->closeWarning());
    card->teardown();
    // There is no id to stop yet, so the wish to stop is only remembered. It is sent once, with
    // the id from the start's answer.
    EXPECT_EQ(client->callCount("stopShellRun"), 0u);
    ASSERT_TRUE(client->release("startShellRun"));
    ManualClock::drain();
    ASSERT_EQ(client->callCount("stopShellRun"), 1u);
    EXPECT_EQ(client->calls("stopShellRun")[0].args[0], id.text());
    // The stop alone does not end the run; the Cancelled state in this poll does.
    releasePoll();
    EXPECT_FALSE(card->busy());
    ASSERT_EQ(card->history().runs().size(), 1u);
    EXPECT_EQ(card->history().runs()[0].status.state, ShellState::Cancelled);
}

TEST_F(ShellCardModelTest, ACardGoneBeforeTheStartAnswersStopsItsRun) {
    auto card = newCard();
    client->answer("startShellRun", shellCardModelTestStatus(id));
    client->deferNext("startShellRun");
    auto task = card->run();
    ManualClock::drain();
    // The card goes while its start call is still open. The answer must then be handled without
    // the card, and a run nobody can see any more must not go on in the box.
    card.reset();
    ASSERT_TRUE(client->release("startShellRun"));
    ManualClock::drain();
    ASSERT_EQ(client->callCount("stopShellRun"), 1u);
    EXPECT_EQ(client->calls("stopShellRun")[0].args[0], id.text());
    // With no card to show the output, the run is stopped but not followed.
    EXPECT_EQ(client->callCount("pollShellRun"), 0u);
}

// The first answer after a long run ended stops at the lines the box
// dropped: the card asks on and ends with the output's tail, not at the gap.
TEST_F(ShellCardModelTest, ARunThatEndedBeforeItsFirstAnswerStillGetsItsTail) {
    auto card = newCard();
    // A head as full as the box keeps it, then the gap, then the tail.
    const std::vector<std::string> full(ShellOutput::kHeadLimit / 1000 + 1, std::string(999, 'x'));
    const auto headLines = static_cast<std::int64_t>(full.size());
    ShellPoll head = shellCardModelTestPoll(id, 0, full, ShellState::Exited);
    // Starts 7 lines past the end of the head: these are the dropped ones. Its single line moves
    // the next position to headLines + 8, which is where the last, empty answer starts.
    ShellPoll tail = shellCardModelTestPoll(id, headLines + 7, {"last"}, ShellState::Exited);
    ShellPoll end = shellCardModelTestPoll(id, headLines + 8, {}, ShellState::Exited);
    // Every answer reports the same cut: the 7 lines of the gap, at 1000 bytes each.
    for (ShellPoll* poll : {&head, &tail, &end}) {
        poll->cutLines = 7;
        poll->cutBytes = 7000;
    }
    auto task = startLive(*card, {head, tail, end});
    // All three answers say Exited, yet the card asks again after the head and after the tail, and
    // stops at the empty one. Stopping at the first ended state would lose the tail.
    for (int i = 0; i < 3; ++i) releasePoll();
    EXPECT_FALSE(card->busy());
    ASSERT_EQ(card->history().runs().size(), 1u);
    const ShellRun& run = card->history().runs().front();
    ASSERT_EQ(client->callCount("pollShellRun"), 3u);
    EXPECT_EQ(client->calls("pollShellRun")[1].args[1], headLines);
    EXPECT_EQ(client->calls("pollShellRun")[2].args[1], headLines + 8);
    // Dropped lines count too: the head, 7 lost lines and 1 line of tail.
    EXPECT_EQ(run.output.count, headLines + 8);
    ASSERT_FALSE(run.output.tail().empty());
    EXPECT_EQ(run.output.tail().back().text, "last");
}

TEST_F(ShellCardModelTest, CloseWhileRunningCancelsAndKeepsFollowingUntilTheEnd) {
    auto card = newCard();
    auto task = startLive(*card, {shellCardModelTestPoll(id, 0, {"one", "two"}),
                                  shellCardModelTestPoll(id, 2, {"three"}, ShellState::Cancelled)});
    releasePoll();
    ASSERT_TRUE(card->history().running());
    EXPECT_EQ(card->history().outputText(), QStringLiteral("one\ntwo"));
    ASSERT_TRUE(card->closeWarning());
    EXPECT_EQ(card->closeWarning()->text, QStringLiteral("a running command"));
    // Closing sends the stop but leaves the run live, so output written before the end, here
    // "three", still arrives.
    card->teardown();
    ManualClock::drain();
    EXPECT_EQ(client->callCount("stopShellRun"), 1u);
    EXPECT_TRUE(card->history().running());  // until the poll sees the end
    releasePoll();
    EXPECT_FALSE(card->history().running());
    EXPECT_FALSE(card->closeWarning());
    ASSERT_EQ(card->history().runs().size(), 1u);
    // Once the run ends, the shown run is no longer the live one but its entry among the finished
    // runs.
    EXPECT_EQ(card->history().shown(), &card->history().runs()[0]);
    EXPECT_EQ(card->history().outputText(), QStringLiteral("one\ntwo\nthree"));
    // The second poll asked from where the first answer ended.
    const auto polls = client->calls("pollShellRun");
    ASSERT_EQ(polls.size(), 2u);
    EXPECT_EQ(polls[1].args[1], 2);
}

// Tells apart failures that may pass from those that cannot. "busy" is tried again up to five
// times in a row and given up at the sixth; "not_found" and "forbidden" end the run at the first
// failure, the former without an error on the card.
TEST_F(ShellCardModelTest, PollFailuresEndTheRunOnlyWhereTheyShould) {
    struct Case {
        const char* name;
        std::vector<APIError> failures;
        bool thenAnswer;  // an ending answer after the failures
        bool lost;
        std::optional<std::string> errorCode;
    };
    const Case cases[] = {
        {"five then an answer go on", std::vector<APIError>(5, APIError("busy", "the box is busy")), true, false,
         std::nullopt},
        {"the sixth in a row gives up", std::vector<APIError>(6, APIError("busy", "the box is busy")), false, true,
         "busy"},
        {"not found ends quietly", {APIError("not_found", "no such run")}, false, true, std::nullopt},
        {"forbidden ends at once", {APIError("forbidden", "not allowed")}, false, true, "forbidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued answers belong to the client, so each case gets its own. It must be replaced
        // before newCard, which takes the current one.
        client = std::make_shared<FakeShellClient>();
        id = Uuid::random();
        auto card = newCard();
        client->answer("startShellRun", shellCardModelTestStatus(id));
        for (const APIError& failure : c.failures) client->fail("pollShellRun", failure);
        if (c.thenAnswer) answerPoll(shellCardModelTestPoll(id, 0, {"done"}, ShellState::Exited));
        auto task = card->run();
        ManualClock::drain();
        // Tries after a failure wait on the clock, so time moves in eight one-second steps, with a
        // drain after each to let the next poll go out.
        for (int i = 0; i < 8; ++i) {
            clock.advance(std::chrono::milliseconds(1000));
            ManualClock::drain();
        }
        EXPECT_FALSE(card->history().running());
        ASSERT_EQ(card->history().runs().size(), 1u);
        // Compares both ways: the recovered run must not be Lost, and the other three must be.
        EXPECT_EQ(card->history().runs()[0].status.state == ShellState::Lost, c.lost);
        EXPECT_EQ(card->error() ? std::optional(card->error()->code) : std::nullopt, c.errorCode);
    }
}

TEST_F(ShellCardModelTest, AnEditFromAnotherDeviceDuringARunIsTakenInWhenItEnds) {
    auto card = newCard();
    auto task = startLive(*card, {shellCardModelTestPoll(id, 0, {"ok"}, ShellState::Exited)});
    ASSERT_TRUE(card->history().running());
    CardBody remote;
    remote.value = CardBody::Shell{
        "api", "npm test", 60, {}, ShellEdit{"laptop", Timestamp::fromMillis(5)}, std::string("pkg"), std::nullopt};
    // The edit is accepted but held back while the run is live: command() keeps the running
    // command, and body() already gives the new one, so saving now cannot undo the other device's
    // edit.
    EXPECT_TRUE(card->apply(remote));
    // The run goes on with its own command, and a save now keeps the edit.
    EXPECT_EQ(card->command(), "make test");
    const CardBody body = card->body();
    const auto* saved = body.as<CardBody::Shell>();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->command, "npm test");
    EXPECT_EQ(saved->root, "api");
    releasePoll();
    EXPECT_FALSE(card->history().running());
    EXPECT_EQ(card->command(), "npm test");
    EXPECT_EQ(card->rootID(), "api");
    EXPECT_EQ(card->dir(), std::optional<std::string>("pkg"));
    EXPECT_EQ(card->timeout(), std::optional<std::int64_t>(60));
    // The trust belonged to the command typed here. The one taken in comes from elsewhere and has
    // to earn its own.
    EXPECT_FALSE(card->trust().typedHere);
    ASSERT_EQ(card->history().runs().size(), 1u);  // the run that just ended is kept
    EXPECT_EQ(card->body().as<CardBody::Shell>()->runs.size(), 1u);
}

TEST_F(ShellCardModelTest, ALocalEditAfterTheRemoteOneWins) {
    auto card = newCard();
    auto task = startLive(*card, {shellCardModelTestPoll(id, 0, {}, ShellState::Exited)});
    CardBody remote;
    remote.value = CardBody::Shell{"web", "npm test", std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt};
    card->apply(remote);
    // Typed after the remote edit arrived and before the run ends. The newer local text replaces
    // the waiting edit, so the end of the run has nothing left to take in.
    card->typeCommand("make lint");
    releasePoll();
    EXPECT_EQ(card->command(), "make lint");
    EXPECT_TRUE(card->trust().typedHere);
}

TEST_F(ShellCardModelTest, ACommandFromElsewhereAsksUntilApprovedForThisBox) {
    auto card = restored("  make deploy\n");
    // Answers without limit, because several cards in this test run the command.
    client->answerAlways("startShellRun", shellCardModelTestStatus(id, ShellState::Exited));
    client->answerAlways("pollShellRun", shellCardModelTestPoll(id, 0, {}, ShellState::Exited));
    auto asked = card->run();
    ManualClock::drain();
    EXPECT_TRUE(card->confirming());
    EXPECT_EQ(client->callCount("startShellRun"), 0u);
    // A key made for another place does not count as approval, even with the same command, so
    // nothing is started.
    auto wrong = card->run(ShellApprovals::key("web/other", "make deploy"));
    ManualClock::drain();
    EXPECT_EQ(client->callCount("startShellRun"), 0u);
    // The body held "  make deploy\n", so the key is made from the command without the blanks
    // around it.
    EXPECT_EQ(card->confirmationKey(), ShellApprovals::key("web", "make deploy"));
    // Only the key of the command being confirmed starts the run. It also marks the command as
    // typed here.
    auto right = card->run(card->confirmationKey());
    ManualClock::drain();
    EXPECT_EQ(client->callCount("startShellRun"), 1u);
    EXPECT_FALSE(card->confirming());
    EXPECT_TRUE(card->trust().typedHere);
    // The approval is kept under the box's identity, not its name.
    EXPECT_TRUE(prefs->contains(QStringLiteral("shell.approved.local")));
    // A new card, but the same prefs and identity, so the stored approval covers it.
    auto again = restored("make deploy");
    EXPECT_FALSE(again->needsConfirmation());
    // The same body under another identity has to ask again: an approval for one box says nothing
    // about another.
    auto elsewhere = ShellCardModel::make(again->body(), TestClientExecutor::calls<TolvanShellClient>(client, clock),
                                          clock, store(QStringLiteral("5f2c9a")));
    EXPECT_TRUE(elsewhere->needsConfirmation());
    // Without an identity nothing is approved for good.
    auto unknown = ShellCardModel::make(again->body(), TestClientExecutor::calls<TolvanShellClient>(client, clock),
                                        clock, store(QString()));
    // Confirmed with its own key, yet the next card without an identity asks again, because there
    // was nowhere to keep the approval.
    auto once = unknown->run(unknown->confirmationKey());
    ManualClock::drain();
    EXPECT_TRUE(ShellCardModel::make(again->body(), TestClientExecutor::calls<TolvanShellClient>(client, clock), clock,
                                     store(QString()))
                    ->needsConfirmation());
}

TEST_F(ShellCardModelTest, BlankCommandsSendNothing) {
    // A restored command would normally ask for approval. A blank one is dropped before that, with
    // neither a question nor an error.
    auto card = restored(" \n\t ");
    auto task = card->run();
    ManualClock::drain();
    EXPECT_FALSE(card->confirming());
    EXPECT_EQ(client->callCount("startShellRun"), 0u);
    EXPECT_FALSE(card->error());
}

TEST_F(ShellCardModelTest, AFailedStartShowsTheErrorAndLeavesNoRun) {
    auto card = newCard();
    // Fails the start itself, so there is never an id, and the card must return to idle without
    // polling.
    client->fail("startShellRun", APIError("service_down", "web is not running (exited): start it, then run again"));
    auto task = card->run();
    ManualClock::drain();
    EXPECT_FALSE(card->busy());
    EXPECT_TRUE(card->serviceDown());
    card->chooseService(std::nullopt);  // the same service: the error stays
    EXPECT_TRUE(card->serviceDown());
    // The error was about the service chosen before, so picking a different one clears it.
    card->chooseService(std::string("db"));
    EXPECT_FALSE(card->error());
}

TEST_F(ShellCardModelTest, AFourthFinishedRunDropsTheOldestAndANewRunIsShown) {
    auto card = newCard();
    std::vector<Uuid> ids;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(Uuid::random());
        client->answer("startShellRun", shellCardModelTestStatus(ids.back()));
        answerPoll(shellCardModelTestPoll(ids.back(), 0, {std::to_string(i)}, ShellState::Exited));
        // Picks the older run before the second one starts. The new run must still take over as
        // the shown one, or its output would stay hidden behind the old choice.
        if (i == 1) card->history().setShownID(ids[0]);
        auto task = card->run();
        ManualClock::drain();
        EXPECT_EQ(card->history().shown()->status.id, ids.back());
    }
    // Three finished runs are kept, newest first. After four runs the list holds ids[3], ids[2]
    // and ids[1], and ids[0] is gone.
    ASSERT_EQ(card->history().runs().size(), 3u);
    EXPECT_EQ(card->history().runs()[0].status.id, ids[3]);
    EXPECT_EQ(card->history().runs()[2].status.id, ids[1]);
    // The previous run is the next older one than the shown run: ids[2] for ids[3]. The oldest one
    // kept has none, hence the null below.
    EXPECT_EQ(card->history().previous()->status.id, ids[2]);
    card->history().setShownID(ids[1]);
    EXPECT_EQ(card->history().previous(), nullptr);
}

TEST_F(ShellCardModelTest, TheComparisonTurnsOffWhenTheNextRunIsAnotherCommand) {
    auto card = newCard();
    const struct Step {
        const char* typed;
        bool diffingAfter;
    } steps[] = {
        {"make test", true},      // the same command again: its outputs compare
        {"  make test\n", true},  // blanks around it change nothing
        {"make lint", false},     // another command's output is no earlier version
    };
    // Polls are not deferred here, so a single drain takes the run from its start to its end.
    const auto runOnce = [&] {
        const Uuid run = Uuid::random();
        client->answer("startShellRun", shellCardModelTestStatus(run));
        answerPoll(shellCardModelTestPoll(run, 0, {"ok"}, ShellState::Exited));
        auto task = card->run();
        ManualClock::drain();
    };
    // Gives the first step an earlier run of "make test" to be compared with.
    runOnce();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        // Turned on again for every step, so each result depends on that step's command alone and
        // not on what the step before left.
        card->history().setDiffing(true);
        card->typeCommand(s.typed);
        runOnce();
        EXPECT_EQ(card->history().diffing(), s.diffingAfter);
    }
}

}  // namespace
}  // namespace tolvan::ui
