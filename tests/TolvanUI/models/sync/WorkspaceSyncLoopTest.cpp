/*
 * Steps a window's sync loop with a fake clock and checks what a tick does in each state: save
 * what changed, ask for a newer revision, read an unreadable workspace again, or leave the box
 * alone during a conflict or a hold. The tests clear the call log once the window has settled,
 * tick, and then compare the calls, the cards and the stored record. Several defer an answer and
 * edit while it is out, because the loop must look at the cards again after a wait and not trust
 * what it saw before. Refreshing file cards runs on its own count of ticks and goes on while
 * saving is held.
 */
#include "TolvanUI/models/sync/WorkspaceSyncLoop.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/note/NoteCardModel.h"
#include "TolvanUI/models/sync/WorkspaceApply.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/FakeCards.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

TEST(WorkspaceSyncLoop, QuietTicksOnlyAskForNewerRevisions) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    // Opening makes calls of its own; they must not be counted with the ticks.
    h.client->clearCalls();
    h.tick(3);
    EXPECT_EQ(h.client->callCount("saveInvestigation"), 0u);
    ASSERT_EQ(h.client->callCount("investigationRevision"), 3u);
    // The argument at index 1 is the revision the window holds, here the seeded 1; the box needs
    // it to tell whether there is a newer one.
    EXPECT_EQ(h.client->calls("investigationRevision")[0].args.at(1), 1);
}

TEST(WorkspaceSyncLoop, TickStepsFollowTheWindowsState) {
    const struct Case {
        const char* name;
        // Brings an opened window into the state under test. The call log is cleared afterwards,
        // so its own calls do not count.
        std::function<void(BoxHarness&, WorkspaceAreas&)> setUp;
        const char* expectedCall;  // the one box call the next tick makes, or none
    } cases[] = {
        {"changed: saves", [](BoxHarness&, WorkspaceAreas& m) { m.workspace().setNote("typed"); }, "saveInvestigation"},
        {"layout changed: saves", [](BoxHarness&, WorkspaceAreas& m) { m.workspace().setFocusMode(true); },
         "saveInvestigation"},
        {"unchanged: asks", [](BoxHarness&, WorkspaceAreas&) {}, "investigationRevision"},
        {"in conflict: nothing",
         [](BoxHarness& h, WorkspaceAreas& m) {
             // Raises the stored revision to 2 without changing the contents, so the save in the
             // tick below is refused.
             h.box->put(h.box->at(h.work));
             m.workspace().setNote("typed");
             h.tick();
             // Inside a lambda a failed ASSERT leaves just the lambda; the check after setUp ends
             // the test.
             ASSERT_TRUE(m.sync().syncConflict());
         },
         nullptr},
        {"held: nothing",
         [](BoxHarness& h, WorkspaceAreas& m) {
             m.workspace().setNote("typed");
             h.client->deferNext("investigation");
             auto hold = m.switching().openWorkspace(Uuid::random(), false);
             h.drain();
             m.sync().startSyncLoop();  // a loop running while the hold is up
         },
         nullptr},
        {"unreadable: reads",
         [](BoxHarness& h, WorkspaceAreas& m) {
             // One failed read is enough: the next tick tries again, which is the call expected
             // here.
             h.client->fail("investigation", FakeFailure::Busy);
             h.run(m.sync().loadWorkspace());
         },
         "investigation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxHarness h;
        h.seedShop();
        auto model = std::make_unique<WorkspaceAreas>(h);
        model->open();
        c.setUp(h, *model);
        if (::testing::Test::HasFatalFailure()) return;
        h.client->clearCalls();
        h.tick();
        const auto calls = h.client->calls();
        std::vector<std::string> ops;
        // Reads of the workspace list and of the recent items can also fall in a tick. They do not
        // depend on the states tested here, so they are left out.
        for (const auto& call : calls)
            if (call.op != "investigations" && call.op != "recent") ops.push_back(call.op);
        if (c.expectedCall) {
            ASSERT_FALSE(ops.empty());
            // Compares the first remaining call; what may follow it in the same tick is not looked
            // at.
            EXPECT_EQ(ops.front(), c.expectedCall);
        } else {
            // The message is built just when the check fails, so front() is not reached on an
            // empty list.
            EXPECT_TRUE(ops.empty()) << ops.front();
        }
        // Lets the switch held by the "held" case finish before the window is destroyed.
        h.client->releaseAll();
        h.drain();
    }
}

TEST(WorkspaceSyncLoop, FileCardsAreRefreshedEveryFourthTickAndAllOfThemEveryFortieth) {
    BoxHarness h;
    h.seedShop();
    // A reference into the box: the changes below alter the stored workspace itself before the
    // window reads it.
    Investigation& stored = h.box->at(h.work);
    stored.cards.clear();
    for (std::uint8_t n = 1; n <= 4; ++n) {
        Card card = noteCard(n, "");
        card.body.value = CardBody::File{"site", "f" + std::to_string(n), std::nullopt};
        stored.cards.push_back(card);
    }
    // Focus mode with card 2 as the split. The focused card is not named, and the check after
    // open() shows that it is card 4, the last.
    stored.layout = WorkspaceLayout{WorkspaceLayout::Mode::Focus, cardId(2)};
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->cardFactory().setCardBuilder(CardBody::Kind::File,
                                        [](const CardBody& body) { return std::make_unique<FakeFileCard>(body); });
    model->open();
    ASSERT_EQ(model->workspace().focusedId(), cardId(4));
    // The counters in card order, so position 0 belongs to card 1.
    const auto refreshes = [&] {
        std::vector<int> out;
        for (const auto& card : model->workspace().cards())
            out.push_back(static_cast<FakeFileCard&>(card->model()).refreshes);
        return out;
    };
    // Ticks add up from step to step (3, 4, 8, 40) and the counts are totals. Cards 2 and 4 are
    // refreshed at 4, 8 and so on to 40, which makes 10; cards 1 and 3 get their single refresh at
    // tick 40.
    const struct Step {
        int ticks;
        std::vector<int> expected;
    } steps[] = {
        {3, {0, 0, 0, 0}},
        {1, {0, 1, 0, 1}},     // tick 4: the split and the focused card
        {4, {0, 2, 0, 2}},     // tick 8
        {32, {1, 10, 1, 10}},  // ticks 12 to 36 as before; tick 40 refreshes every card
    };
    for (const Step& step : steps) {
        h.tick(step.ticks);
        EXPECT_EQ(refreshes(), step.expected);
    }
    model->workspace().setFocusMode(false);  // outside focus mode every card is refreshed
    h.tick(4);
    // Tick 44 adds one to every card: 1 becomes 2 and 10 becomes 11.
    EXPECT_EQ(refreshes(), (std::vector<int>{2, 11, 2, 11}));
}

TEST(WorkspaceSyncLoop, ANewerRevisionIsTakenInOnlyWithoutChangesHere) {
    for (const bool changedHere : {false, true}) {
        SCOPED_TRACE(changedHere ? "changed here" : "unchanged here");
        BoxHarness h;
        h.seedShop();
        auto model = std::make_unique<WorkspaceAreas>(h);
        model->open();
        Investigation theirs = h.box->at(h.work);
        // The window has loaded two cards at revision 1; this third one exists in the box's
        // revision 2 alone, so the card count tells which version is shown.
        theirs.cards.push_back(noteCard(3, "from the laptop"));
        h.box->put(theirs);
        // Decides which way the tick goes: with a change it saves and is refused, without one it
        // asks and takes in the newer version.
        if (changedHere) model->workspace().setNote("mine");
        h.tick();
        if (!changedHere) {
            EXPECT_EQ(model->workspace().cards().size(), 3u);
            EXPECT_EQ(model->sync().revision(), 2);
            EXPECT_FALSE(model->sync().syncConflict());
        } else {
            EXPECT_EQ(model->workspace().cards().size(), 2u);
            EXPECT_TRUE(model->sync().syncConflict());  // the save met the other device's revision
            h.client->clearCalls();
            // A standing conflict keeps the loop quiet until the user decides. Saving again would
            // be refused again, and taking in the newer copy would drop the note.
            h.tick(2);
            EXPECT_EQ(h.client->callCount("saveInvestigation"), 0u);
            EXPECT_EQ(h.client->callCount("investigationRevision"), 0u);
        }
    }
}

// The check is asked with nothing changed here; the card is edited while
// the box's answer is on its way, so the newer copy must not replace it.
TEST(WorkspaceSyncLoop, AnEditMadeWhileTheRevisionCheckWaitsKeepsTheBoxsNewerCopyOut) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    // The real note model, because the test has to type into the card and not just change the
    // workspace's note.
    model->cardFactory().setCardBuilder(CardBody::Kind::Note, [](const CardBody& body) {
        return std::make_unique<NoteCardModel>(QString::fromStdString(body.as<CardBody::Note>()->text));
    });
    model->open();
    Investigation theirs = h.box->at(h.work);
    theirs.cards[0] = noteCard(1, "one, from the laptop");
    h.box->put(theirs);
    h.client->deferNext("investigationRevision");
    // Nothing has changed yet, so this tick asks for the revision, and the answer is held back.
    h.tick();
    ASSERT_EQ(h.client->waiting("investigationRevision"), 1u);
    auto& note = dynamic_cast<NoteCardModel&>(model->workspace().cards()[0]->model());
    note.setText(QStringLiteral("one, typed here"));
    h.client->release("investigationRevision");
    h.drain();
    // Comes before any further use of note: had the card been replaced, the reference would point
    // to a destroyed model.
    ASSERT_EQ(&model->workspace().cards()[0]->model(), &note);
    EXPECT_EQ(note.text(), QStringLiteral("one, typed here"));
    // The window must not move to 2 without taking in the contents. A save sent from revision 2
    // would pass and overwrite the laptop's text, whereas one sent from 1 is refused.
    EXPECT_EQ(model->sync().revision(), 1);
    // The next tick saves it, and the box's refusal brings the conflict bar.
    h.tick();
    EXPECT_TRUE(model->sync().syncConflict());
    EXPECT_EQ(note.text(), QStringLiteral("one, typed here"));
    EXPECT_EQ(h.box->at(h.work).cards[0].body.as<CardBody::Note>()->text, "one, from the laptop");
}

TEST(WorkspaceSyncLoop, AWorkspaceDeletedElsewhereIsLeftOrKeptByWhetherCardsChangedHere) {
    for (const bool changedHere : {false, true}) {
        SCOPED_TRACE(changedHere ? "changed here" : "unchanged here");
        BoxHarness h;
        Investigation other = Investigation::make(Uuid::random(), "Other", {});
        other.project = "shop";
        const Uuid otherId = h.box->put(other).id;
        h.seedShop();  // the newest workspace, so the window opens it
        auto model = std::make_unique<WorkspaceAreas>(h);
        model->open();
        // Removed from the box directly, so the window learns of it from its next call and not
        // from an action of its own.
        h.box->workspaces.erase(h.work);
        if (changedHere) model->workspace().setNote("unsaved");
        // An unchanged window finds out by asking for the revision, a changed one by trying to
        // save; both ways have to end in a workspace that exists.
        h.tick();
        h.drain();
        if (!changedHere) {
            EXPECT_EQ(model->sync().target(), otherId);
            EXPECT_EQ(model->banners().banner(), QStringLiteral("The workspace was deleted on another device."));
        } else {
            ASSERT_TRUE(model->sync().target().has_value());
            EXPECT_NE(model->sync().target(), otherId);
            // The unsaved cards are stored in the box under the old title, so the deletion
            // elsewhere does not take the edit with it.
            EXPECT_EQ(h.box->at(*model->sync().target()).note, "unsaved");
            EXPECT_EQ(h.box->at(*model->sync().target()).title, "Work");
        }
        // Moving to the replacement holds the loop for a while; either way it has to be released
        // and running afterwards.
        EXPECT_EQ(model->sync().syncHold(), 0);
        EXPECT_TRUE(model->sync().syncLoopRunning());
    }
}

// The cards stay on screen while the window looks up and reads the workspace
// that replaces the one deleted on another device; what is typed then is
// kept as an edit made before would be.
TEST(WorkspaceSyncLoop, AnEditMadeWhileTheReplacementOfADeletedWorkspaceIsReadIsKept) {
    // Two waits in one path: looking for another workspace in the list, then reading the one
    // found. An edit can fall into either.
    for (const char* held : {"investigations", "investigation"}) {
        SCOPED_TRACE(held);
        BoxHarness h;
        Investigation other = Investigation::make(Uuid::random(), "Other", {});
        other.project = "shop";
        const Uuid otherId = h.box->put(other).id;
        h.seedShop();
        auto model = std::make_unique<WorkspaceAreas>(h);
        model->open();
        h.box->workspaces.erase(h.work);
        h.client->deferNext(held);
        h.tick();
        // Part of the work may wait for the clock, so time moves 1 ms a round, 200 ms at most. If
        // the call does not come, the ASSERT below reports it.
        for (int step = 0; step < 200 && h.client->waiting(held) == 0; ++step) {
            h.drain();
            h.clock.advance(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(h.client->waiting(held), 1u);
        model->workspace().setNote("typed while it read");
        h.client->release(held);
        h.drain();
        ASSERT_TRUE(model->sync().target().has_value());
        // Nothing was unsaved when the loop set out for "Other", yet the edit made on the way must
        // turn it back to keeping "Work".
        EXPECT_NE(model->sync().target(), otherId);
        EXPECT_EQ(h.box->at(*model->sync().target()).note, "typed while it read");
        EXPECT_EQ(h.box->at(*model->sync().target()).title, "Work");
        EXPECT_EQ(model->workspace().note(), QStringLiteral("typed while it read"));
        EXPECT_EQ(model->sync().syncHold(), 0);
        EXPECT_TRUE(model->sync().syncLoopRunning());
    }
}

TEST(WorkspaceSyncLoop, AnUnreadableWorkspaceIsReadAgainOnEveryTickAndNothingIsSavedOverIt) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    h.run(model->projectList().loadProjects());
    h.client->fail("investigation", APIError("bad_response", "undecodable"));
    h.run(model->sync().loadWorkspace());
    ASSERT_TRUE(model->sync().workspaceUnloaded());
    // The code bad_response is turned into advice for the user, and the raw text "undecodable" is
    // not shown. The unreachable error further down keeps its own message.
    EXPECT_EQ(model->sync().workspaceReadError(),
              "it holds something this build does not know (a card from a newer version?), update this app");
    EXPECT_TRUE(model->banners().errorBanner().has_value());
    EXPECT_EQ(model->sync().target(), h.work);
    EXPECT_TRUE(model->sync().syncLoopRunning());

    // In a window that was read properly this would cause a save at the next tick. Here the stored
    // contents are unknown, and a save could wipe them.
    model->workspace().setNote("typed meanwhile");
    h.client->fail("investigation", APIError("unreachable", "Cannot reach the box."));
    h.tick();
    EXPECT_EQ(model->sync().workspaceReadError(), "Cannot reach the box.");
    EXPECT_EQ(h.client->callCount("saveInvestigation"), 0u);

    h.tick();  // the box answers: the stored cards and note take the place of what was typed
    EXPECT_FALSE(model->sync().workspaceUnloaded());
    EXPECT_EQ(model->workspace().cards().size(), 2u);
    EXPECT_EQ(model->workspace().note(), QStringLiteral(""));
}

TEST(WorkspaceSyncLoop, RetryReadsAgainAndSaysWhenItStillCannot) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    h.run(model->projectList().loadProjects());
    h.client->fail("investigation", APIError("bad_response", "undecodable"));
    h.run(model->sync().loadWorkspace());
    // With the loop stopped, the retries are the only reads, so no tick can use up the failure
    // armed below.
    h.run(model->sync().stopSyncLoop());
    Investigation opened = Investigation::make(Uuid::random(), "x", {});
    opened.cards = {noteCard(8, "opened meanwhile")};
    // Open a card the way the deck does, without touching the saved state.
    auto card = model->cardFactory().makeWorkspaceCard(opened.cards[0]);
    model->workspace().setCards({card});

    // Meant for the first retry; the second one finds the box answering again.
    h.client->fail("investigation", APIError("unreachable", "Cannot reach the box."));
    h.run(model->sync().loop().retryWorkspaceRead());
    EXPECT_EQ(model->banners().banner(), QStringLiteral("Still cannot read the workspace."));
    EXPECT_EQ(model->sync().workspaceReadError(), "Cannot reach the box.");
    EXPECT_EQ(h.client->callCount("saveInvestigation"), 0u);

    h.run(model->sync().loop().retryWorkspaceRead());
    EXPECT_FALSE(model->sync().workspaceUnloaded());
    EXPECT_EQ(model->sync().workspaceReadError(), std::nullopt);
    std::vector<std::uint8_t> ids;
    // Byte 15 is the last one of the id, where noteCard's number ends up.
    for (const auto& c : model->workspace().cards()) ids.push_back(c->id().bytes[15]);
    // Stored cards 1 and 2 come first and the card opened meanwhile follows. It is kept because it
    // is not in the stored version and would otherwise be lost.
    EXPECT_EQ(ids, (std::vector<std::uint8_t>{1, 2, 8}));
    EXPECT_TRUE(model->sync().hasUnsavedChanges(model->sync().currentInvestigation()));  // the kept card is new here
}

TEST(WorkspaceSyncLoop, ReleasingTheModelEndsTheLoopWithoutAFinalSave) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    // Leaves something to save, so a loop that outlived the model would show itself by a call.
    model->workspace().setNote("never saved");
    model.reset();
    h.client->clearCalls();
    h.tick(2);
    EXPECT_TRUE(h.client->calls().empty());
    // No sleep may be left on the clock, since one still waiting would wake a loop whose model is
    // gone.
    EXPECT_EQ(h.clock.pendingSleeps(), 0u);
}

TEST(WorkspaceSyncLoop, WhileHeldTheLoopNeitherSavesNorAsksButStillRefreshesFileCards) {
    BoxHarness h;
    h.seedShop();
    Card file = noteCard(3, "");
    file.body.value = CardBody::File{"site", "index.html", std::nullopt};
    h.box->at(h.work).cards.push_back(file);
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->cardFactory().setCardBuilder(CardBody::Kind::File,
                                        [](const CardBody& body) { return std::make_unique<FakeFileCard>(body); });
    model->open();
    // A reference to the card's model. It holds through the whole test, because the switch to an
    // unknown id fails and leaves the cards in place.
    auto& refreshed = static_cast<FakeFileCard&>(model->workspace().cards().back()->model());
    model->workspace().setNote("typed");
    // Another operation holds the workspace for about ten seconds.
    h.client->deferNext("investigation");
    auto holding = model->switching().openWorkspace(Uuid::random(), false);
    h.drain();
    // Started by hand, as the switch stops the loop while it works; here the hold itself has to
    // keep the ticks from saving.
    model->sync().startSyncLoop();
    h.client->clearCalls();
    h.tick(7);
    EXPECT_EQ(h.client->calls().size(), 0u);
    // Of seven ticks just the fourth is a multiple of 4; the next refresh would come with tick 8.
    EXPECT_EQ(refreshed.refreshes, 1);  // tick 4
    h.client->releaseAll();
    h.drain();
    ASSERT_EQ(model->sync().syncHold(), 0);
    h.tick();
    // The edit was put off, not dropped: it goes out once after the hold has ended.
    EXPECT_EQ(h.client->callCount("saveInvestigation"), 1u);
}

TEST(WorkspaceSyncLoop, TwoOpenCardsWithOneIdKeepTheFirstWhenTheBoxsVersionComesIn) {
    BoxHarness h;
    // Not opened, so no loop runs and the two versions are applied by hand.
    auto model = std::make_unique<WorkspaceAreas>(h);
    // Stand-in notes that count their teardowns.
    model->cardFactory().setCardBuilder(CardBody::Kind::Note,
                                        [](const CardBody& body) { return std::make_unique<StoredCardModel>(body); });
    Investigation mine = Investigation::make(Uuid::random(), "Work", Timestamp::fromMillis(1));
    model->sync().apply().applyInvestigation(mine, mine.id, false);
    auto first = model->cardFactory().makeWorkspaceCard(noteCard(1, "first"));
    auto twin = model->cardFactory().makeWorkspaceCard(noteCard(1, "twin"));
    // Two cards sharing id 1. Matching by id alone would find both for the single card in the
    // box's version.
    model->workspace().setCards({first, twin});
    Investigation theirs = mine;
    theirs.cards = {noteCard(1, "first")};
    theirs.revision = 2;
    model->sync().apply().applyRemoteInvestigation(theirs);
    ASSERT_EQ(model->workspace().cards().size(), 1u);
    EXPECT_EQ(model->workspace().cards()[0], first);
    // The dropped twin is torn down exactly once and the kept card not at all. The local handle
    // still reaches the twin after the workspace has let go of it.
    EXPECT_EQ(static_cast<StoredCardModel&>(twin->model()).teardowns(), 1);
    EXPECT_EQ(static_cast<StoredCardModel&>(first->model()).teardowns(), 0);
}

}  // namespace
}  // namespace tolvan::ui::testing
