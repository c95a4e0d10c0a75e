/*
 * Drives the saving side of a workspace window against a fake box and checks which calls reach the
 * client, what the window records afterwards and what the user is shown. A test typically seeds
 * the box through BoxHarness, builds a WorkspaceAreas on it and opens the window, then edits cards
 * or the note and saves, either by running saveWorkspace directly or by ticking so that the sync
 * loop does it. The fake client holds an answer back after deferNext and lets it go on release, so
 * another action can be placed between a request and its answer. Calls are counted by operation
 * name, so clearCalls belongs after the set-up and before the step under test.
 */
#include "TolvanUI/models/sync/WorkspaceSync.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// One flag is enough to give the next save something to send. front() needs a card, so the window
// must already be open on a workspace that has some.
void flagFirstCard(WorkspaceAreas& model) { model.workspace().cards().front()->setFlagged(true); }

// Each case brings a freshly opened window into one state, asks for one save and checks the
// returned bool apart from whether a request went out. An unchanged window answers true with
// nothing sent, because nothing is left to save, while a held, conflicted or unloaded one answers
// false.
TEST(WorkspaceSync, GatesDecideWhetherAnythingIsSent) {
    const struct Case {
        const char* name;
        // Passed straight to saveWorkspace. Forcing gets past the hold, but not past a conflict or
        // an unloaded workspace.
        bool force;
        // Brings the opened window into the state the gate looks at.
        std::function<void(BoxHarness&, WorkspaceAreas&)> setUp;
        bool result;
        bool sends;
    } cases[] = {
        {"unchanged", false, [](BoxHarness&, WorkspaceAreas&) {}, true, false},
        {"changed", false, [](BoxHarness&, WorkspaceAreas& m) { flagFirstCard(m); }, true, true},
        {"changed while held", false,
         [](BoxHarness& h, WorkspaceAreas& m) {
             flagFirstCard(m);
             h.client->deferNext("investigation");  // the switch waits with the hold raised
             // The switch is still waiting for its answer when the set-up returns, so the hold is
             // up during the save under test.
             auto pending = m.switching().openWorkspace(Uuid::random(), false);
             h.drain();
             ASSERT_EQ(m.sync().syncHold(), 1);
         },
         false, false},
        {"changed while held, forced", true,
         [](BoxHarness& h, WorkspaceAreas& m) {
             // Same state as in the case before; only force differs, and it turns no call and
             // false into one call and true.
             flagFirstCard(m);
             h.client->deferNext("investigation");
             auto pending = m.switching().openWorkspace(Uuid::random(), false);
             h.drain();
         },
         true, true},
        {"in conflict", true,
         [](BoxHarness& h, WorkspaceAreas& m) {
             // Storing the same copy again moves its revision on in the box, so the window's next
             // save carries an outdated one and is refused.
             h.box->put(h.box->at(h.work));  // another device saved
             flagFirstCard(m);
             ASSERT_FALSE(h.run(m.sync().saveWorkspace(false)));
             ASSERT_TRUE(m.sync().syncConflict());
             // Another edit after the refusal, so there is certainly something to send and the
             // missing call can only come from the conflict.
             m.workspace().cards().back()->setFlagged(true);
         },
         false, false},
        {"unloaded", true,
         [](BoxHarness& h, WorkspaceAreas& m) {
             // The window did open before this, but the failed reload leaves it unloaded. The note
             // typed in that state must not be sent, even when forced.
             h.client->fail("investigation", FakeFailure::Busy);
             h.run(m.sync().loadWorkspace());
             ASSERT_TRUE(m.sync().workspaceUnloaded());
             m.workspace().setNote("typed meanwhile");
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxHarness h;
        h.seedShop();
        // Declared after the harness it is built on, so it is destroyed first.
        auto model = std::make_unique<WorkspaceAreas>(h);
        model->open();
        c.setUp(h, *model);
        // A failed ASSERT inside the set-up lambda only leaves that lambda, so the test has to
        // look for it here and stop by itself.
        if (::testing::Test::HasFatalFailure()) return;
        // Opening and the set-up make calls of their own, in the conflict case even a
        // saveInvestigation, so counting starts here.
        h.client->clearCalls();
        EXPECT_EQ(h.run(model->sync().saveWorkspace(c.force)), c.result);
        EXPECT_EQ(h.client->callCount("saveInvestigation"), c.sends ? 1u : 0u);
        // Answers the switches still waiting in the held cases, so that they finish while the
        // model and the harness exist.
        h.client->releaseAll();
        h.drain();
    }
}

// Without open() there is no workspace to save into, so even a forced save with a typed note
// answers false and sends nothing.
TEST(WorkspaceSync, NothingIsSavedWithoutATarget) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->workspace().setNote("before any load");
    EXPECT_FALSE(h.run(model->sync().saveWorkspace(true)));
    EXPECT_EQ(h.client->callCount("saveInvestigation"), 0u);
}

// Follows the revision through one save: the window opens at 1, the request carries 1, and the
// window holds 2 once the box has taken it. If it stayed at 1, the following save would run into a
// conflict.
TEST(WorkspaceSync, SavesRecordWhatTheySentAndCarryTheRevision) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    ASSERT_EQ(model->sync().revision(), 1);
    flagFirstCard(*model);
    ASSERT_TRUE(h.run(model->sync().saveWorkspace(false)));
    const auto sent = h.client->calls("saveInvestigation").at(0).args.at(0);
    EXPECT_EQ(sent.at("revision"), 1);
    EXPECT_EQ(model->sync().revision(), 2);
    EXPECT_TRUE(h.box->at(h.work).cards.front().flagged);
    EXPECT_FALSE(model->sync().hasUnsavedChanges(model->sync().currentInvestigation()));
    ASSERT_TRUE(model->sync().savedAt().has_value());
}

// If the second save went out at once, it would carry the same revision as the first and the box
// would refuse it. It has to wait, then look again at what is still unsaved.
TEST(WorkspaceSync, TwoSavesAskedAtOnceRunOneAfterTheOther) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    flagFirstCard(*model);
    h.client->clearCalls();
    h.client->deferNext("saveInvestigation");
    // Empty until the task has ended, which tells a save still waiting from one that answered
    // false.
    std::optional<bool> first, second;
    // Starts the save without blocking and writes the result through the reference. Task and
    // target are parameters because those live in the coroutine's frame, while captures would be
    // gone with the temporary lambda at the end of this statement.
    auto a = [](QCoro::Task<bool> t, std::optional<bool>& out) -> QCoro::Task<> { out = co_await std::move(t); }(
                                                                   model->sync().saveWorkspace(false), first);
    auto b = [](QCoro::Task<bool> t, std::optional<bool>& out) -> QCoro::Task<> { out = co_await std::move(t); }(
                                                                   model->sync().saveWorkspace(false), second);
    h.drain();
    EXPECT_EQ(h.client->callCount("saveInvestigation"), 1u);  // the second waits its turn
    h.client->release("saveInvestigation");
    h.drain();
    EXPECT_EQ(first, true);
    EXPECT_EQ(second, true);
    EXPECT_EQ(h.client->callCount("saveInvestigation"), 1u);  // the second found nothing to send
}

// The caller still hears true, but target, revision and saved state must stay those of the
// workspace now open. Recording the late answer would put revision 2 of the first workspace on the
// second, which is at 1.
TEST(WorkspaceSync, AnAnswerArrivingAfterAnApplyRecordsNothing) {
    BoxHarness h;
    Investigation other = Investigation::make(Uuid::random(), "Other", {});
    other.project = "shop";
    other.cards = {noteCard(7, "seven")};
    const Uuid otherId = h.box->put(other).id;
    h.seedShop();  // the newest workspace, so the window opens it
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    flagFirstCard(*model);
    h.client->deferNext("saveInvestigation");
    std::optional<bool> saved;
    auto save = [](QCoro::Task<bool> t, std::optional<bool>& out) -> QCoro::Task<> { out = co_await std::move(t); }(
                                                                      model->sync().saveWorkspace(false), saved);
    h.drain();
    // The stale save is still out when the user opens the other workspace.
    std::optional<bool> opened;
    auto open = [](QCoro::Task<bool> t, std::optional<bool>& out) -> QCoro::Task<> {
        out = co_await std::move(t);
    }(model->switching().openWorkspace(otherId, false), opened);
    h.drain();
    ASSERT_EQ(opened, true);
    // Taken after the switch and before the release, so any difference found later comes from the
    // late answer alone.
    const SavedState afterApply = model->sync().savedState();
    h.client->release("saveInvestigation");
    h.drain();
    EXPECT_EQ(saved, true);  // the box took it
    EXPECT_EQ(model->sync().target(), otherId);
    EXPECT_EQ(model->sync().revision(), 1);
    EXPECT_EQ(model->sync().savedState(), afterApply);
}

// The same refused save runs twice. With the window left alone the conflict is raised; with a
// switch in between, the refusal concerns a workspace that is no longer open, so the new one must
// not be marked.
TEST(WorkspaceSync, AConflictCountsOnlyWhileTheEpochHeld) {
    for (const bool applyMeanwhile : {false, true}) {
        SCOPED_TRACE(applyMeanwhile ? "apply meanwhile" : "epoch held");
        BoxHarness h;
        Investigation other = Investigation::make(Uuid::random(), "Other", {});
        other.project = "shop";
        const Uuid otherId = h.box->put(other).id;
        h.seedShop();  // the newest workspace, so the window opens it
        auto model = std::make_unique<WorkspaceAreas>(h);
        model->open();
        h.box->put(h.box->at(h.work));
        flagFirstCard(*model);
        h.client->deferNext("saveInvestigation");
        auto save = model->sync().saveWorkspace(false);
        h.drain();
        if (applyMeanwhile) h.run(model->switching().openWorkspace(otherId, false));
        h.client->release("saveInvestigation");
        h.drain();
        EXPECT_EQ(model->sync().syncConflict(), !applyMeanwhile);
    }
}

// The save finds its workspace gone and stores the cards under a new id with the old title, which
// counts as success. Target and workspaceId must both follow to the new id, or later saves would
// aim at the deleted one.
TEST(WorkspaceSync, ASaveIntoADeletedWorkspaceKeepsTheCardsInANewOne) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    h.box->workspaces.erase(h.work);
    flagFirstCard(*model);
    EXPECT_TRUE(h.run(model->sync().saveWorkspace(false)));
    ASSERT_TRUE(model->sync().target().has_value());
    EXPECT_NE(*model->sync().target(), h.work);
    const Investigation& kept = h.box->at(*model->sync().target());
    EXPECT_EQ(kept.title, "Work");
    // Both cards are kept, not only the flagged one that had changed.
    ASSERT_EQ(kept.cards.size(), 2u);
    EXPECT_TRUE(kept.cards.front().flagged);
    EXPECT_EQ(model->sync().workspaceId(), *model->sync().target());
    EXPECT_EQ(model->banners().banner(),
              QStringLiteral("Work was deleted on another device. The cards here are kept in a new one by that name."));
    EXPECT_FALSE(model->sync().hasUnsavedChanges(model->sync().currentInvestigation()));
}

// The window opens "Other", listed second after "Work"; the sync loop runs
// and nothing else is on its way.
Uuid openTheOlderOfTwo(BoxHarness& h, WorkspaceAreas& model) {
    Investigation other = Investigation::make(Uuid::random(), "Other", {});
    other.project = "shop";
    other.cards = {noteCard(7, "seven")};
    const Uuid otherId = h.box->put(other).id;
    h.seedShop();
    model.open();
    // EXPECT instead of ASSERT, since a fatal assertion needs a function returning void and this
    // one returns an id.
    EXPECT_TRUE(h.run(model.switching().openWorkspace(otherId, false)));
    EXPECT_EQ(model.sync().target(), otherId);
    // Left pending, that store would turn up among the calls a test compares after its next tick.
    h.tick(2);  // the switch's recent list is stored after a pause
    return otherId;
}

// Operation names in the order they were sent. Comparing the whole list checks the number of
// calls, their order and the absence of others at once.
std::vector<std::string> callOps(const BoxHarness& h) {
    std::vector<std::string> ops;
    for (const auto& call : h.client->calls()) ops.push_back(call.op);
    return ops;
}

// Two edits before one tick go out as one save, and no list read follows, so the window has to
// update and move the row itself. The refresh at the end reads the list from the box and must give
// identical rows.
TEST(WorkspaceSync, AKeystrokesSaveIsOneCallAndTheListShowsTheSavedRowAsTheBoxListsIt) {
    BoxHarness h;
    auto model = std::make_unique<WorkspaceAreas>(h);
    const Uuid otherId = openTheOlderOfTwo(h, *model);
    ASSERT_EQ(model->workspaceList().investigations().size(), 2u);
    ASSERT_EQ(model->workspaceList().investigations().back().id, otherId);
    model->workspace().setNote("t");
    model->workspace().cards().front()->setFlagged(true);
    h.client->clearCalls();
    h.tick();
    EXPECT_EQ(callOps(h), std::vector<std::string>{"saveInvestigation"});
    const std::vector<InvestigationSummary> shown = model->workspaceList().investigations();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.front().id, otherId);  // the newest save now leads
    EXPECT_EQ(shown.front().title, "Other");
    EXPECT_EQ(shown.front().note, "t");
    EXPECT_EQ(shown.front().flaggedCount, 1);
    EXPECT_EQ(shown.front().updatedAt, h.box->at(otherId).updatedAt);
    // Exactly what reading the whole list would show.
    h.run(model->workspaceList().refresh());
    EXPECT_EQ(model->workspaceList().investigations(), shown);
}

TEST(WorkspaceSync, AFailedSaveLeavesTheListAsItWas) {
    BoxHarness h;
    auto model = std::make_unique<WorkspaceAreas>(h);
    openTheOlderOfTwo(h, *model);
    const std::vector<InvestigationSummary> before = model->workspaceList().investigations();
    // Busy has to come first: after a conflict further saves are held back, so in the other order
    // the second round would send nothing.
    for (const FakeFailure failure : {FakeFailure::Busy, FakeFailure::Conflict}) {
        h.client->fail("saveInvestigation", failure);
        model->workspace().setNote(failure == FakeFailure::Busy ? "a" : "ab");
        h.client->clearCalls();
        h.tick();
        EXPECT_EQ(callOps(h), std::vector<std::string>{"saveInvestigation"});
        EXPECT_EQ(model->workspaceList().investigations(), before);
        EXPECT_FALSE(model->workspaceList().behind());
    }
}

// The first tick without an edit asks for the revision and then reads the list, which brings in
// the other window's workspace. The idle tick after it asks for the revision only, so resting does
// not mean a list read on each tick.
TEST(WorkspaceSync, OtherWindowsSavesReachTheListOnceTheCardsRestAfterASave) {
    BoxHarness h;
    auto model = std::make_unique<WorkspaceAreas>(h);
    openTheOlderOfTwo(h, *model);
    for (const char* typed : {"t", "ty", "typ"}) {
        model->workspace().setNote(typed);
        h.tick();
    }
    // Another window made a workspace while this one was typing.
    Investigation elsewhere = Investigation::make(Uuid::random(), "Elsewhere", {});
    elsewhere.project = "shop";
    const Uuid elsewhereId = h.box->put(elsewhere).id;
    h.client->clearCalls();
    h.tick();  // the cards rest: the revision check, then the list once
    EXPECT_EQ(callOps(h), (std::vector<std::string>{"investigationRevision", "investigations"}));
    ASSERT_EQ(model->workspaceList().investigations().size(), 3u);
    EXPECT_EQ(model->workspaceList().investigations().front().id, elsewhereId);
    EXPECT_FALSE(model->workspaceList().behind());
    h.client->clearCalls();
    h.tick();
    EXPECT_EQ(callOps(h), std::vector<std::string>{"investigationRevision"});
}

// One edit is enough for all the failures, because it stays unsaved and the loop tries it again on
// the next tick. Two failures stay silent, the third raises the banner, and the fourth and fifth
// must not raise another.
TEST(WorkspaceSync, ThreeFailedSavesInARowShowOneBannerAndASuccessClearsIt) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    flagFirstCard(*model);
    h.client->failAlways("saveInvestigation", FakeFailure::Busy);
    std::vector<Uuid> shown;
    // Records each signal that leaves a banner standing, so raising it again would show as a
    // second entry even with the same sentence.
    QObject::connect(&model.get()->banners(), &Banners::errorBannerChanged, [&] {
        if (model->banners().errorBanner()) shown.push_back(model->banners().errorBanner()->id);
    });
    h.tick(2);
    EXPECT_TRUE(shown.empty());
    h.tick(3);  // the third failure and two more
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(model->banners().errorBanner()->sentence.starts_with("The open cards are not saved: "));
    // The loop has to survive the failures, because the recovery below comes from its next tick
    // and not from a save asked for by the test.
    EXPECT_TRUE(model->sync().syncLoopRunning());
    StoredBox::install(h.box, *h.client);  // the box answers again
    h.tick();
    EXPECT_FALSE(model->banners().errorBanner().has_value());
    EXPECT_FALSE(model->sync().hasUnsavedChanges(model->sync().currentInvestigation()));
}

}  // namespace
}  // namespace tolvan::ui::testing
