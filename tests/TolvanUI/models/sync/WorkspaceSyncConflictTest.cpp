/*
 * Puts a window in conflict with a newer revision from another device, or in front of a workspace
 * it cannot read, and tries the ways out: reload, overwrite, retry and start empty. The rule
 * checked throughout is that no side's contents get lost: the side about to be replaced is first
 * stored as a copy, and if that fails the action stops and the window stays as it was. Other tests
 * hold a read open, so that an edit, a switch or a competing operation falls in the middle of an
 * action.
 */
#include "TolvanUI/models/sync/WorkspaceSync.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSyncLoop.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// A window whose save met another device's newer revision of "Work".
struct ConflictWindow {
    // Declared before the model, so it is destroyed after it; the model was built on this harness.
    BoxHarness h;
    std::unique_ptr<WorkspaceAreas> model;

    ConflictWindow() {
        h.seedShop();
        model = std::make_unique<WorkspaceAreas>(h);
        model->open();
        // A copy, so the third card is theirs alone until put stores it as revision 2. The window
        // has loaded revision 1 with two cards.
        Investigation theirs = h.box->at(h.work);
        theirs.cards.push_back(noteCard(3, "theirs"));
        h.box->put(theirs);
        // Without a change here the tick would take in revision 2 quietly. The note makes it save
        // from revision 1, which the box refuses, and that is the conflict.
        model->workspace().setNote("mine");
        h.tick();
    }

    // Finds a copy by its title, since its id is not known to the test. The pointer leads into the
    // box's own storage, so look it up again after work that may change the box; null means no
    // such title.
    const Investigation* titled(const std::string& title) const {
        for (const auto& [id, w] : h.box->workspaces)
            if (w.title == title) return &w;
        return nullptr;
    }
};

TEST(WorkspaceSyncConflict, ReloadKeepsTheCardsHereAsACopyThenTakesTheOtherDevicesVersion) {
    ConflictWindow w;
    ASSERT_TRUE(w.model->sync().syncConflict());
    // The address of the first card's model, to tell a model that was kept from one rebuilt with
    // equal contents.
    auto* kept = &w.model->workspace().cards()[0]->model();
    w.h.run(w.model->sync().loop().reloadRemoteWorkspace());
    EXPECT_FALSE(w.model->sync().syncConflict());
    // Two seeded cards and "theirs" make 3, while the copy below holds the 2 this window had.
    EXPECT_EQ(w.model->workspace().cards().size(), 3u);
    EXPECT_EQ(&w.model->workspace().cards()[0]->model(), kept);  // unchanged body: same model
    EXPECT_EQ(w.model->workspace().note(), QString());
    const Investigation* copy = w.titled("Work (this device)");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->note, "mine");
    EXPECT_EQ(copy->cards.size(), 2u);
    EXPECT_EQ(w.model->banners().banner(), QStringLiteral("A copy is kept as \"Work (this device)\"."));
    // Clears the calls of the reload itself, so the tick is judged alone: a save now would mean
    // the window still counts itself as changed.
    w.h.client->clearCalls();
    w.h.tick();
    EXPECT_EQ(w.h.client->callCount("saveInvestigation"), 0u);  // in step again
}

// The cards take keys while the reload makes its copy and reads the box;
// what is typed then is in the copy before they are replaced, and a reload
// that cannot put it there leaves the cards as they are.
TEST(WorkspaceSyncConflict, AnEditMadeWhileTheReloadReadsGoesIntoTheCopy) {
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "copy saved" : "copy not saved");
        ConflictWindow w;
        ASSERT_TRUE(w.model->sync().syncConflict());
        // Armed before the reload starts, so its read of the box is the call that gets held.
        w.h.client->deferNext("investigation");
        auto reload = w.model->sync().loop().reloadRemoteWorkspace();
        // The copy is made before the read, which takes several rounds. The limit of 200 turns a
        // read that never comes into a failed ASSERT instead of an endless loop.
        for (int step = 0; step < 200 && w.h.client->waiting("investigation") == 0; ++step) w.h.drain();
        ASSERT_EQ(w.h.client->waiting("investigation"), 1u);
        ASSERT_NE(w.titled("Work (this device)"), nullptr);
        w.model->workspace().setNote("typed while it read");
        // The copy was already created, so bringing it up to date is a save. Armed this late, the
        // failure hits that second write and not the creation.
        if (!saved) w.h.client->fail("saveInvestigation", FakeFailure::Transport);
        w.h.client->release("investigation");
        w.h.run(std::move(reload));
        const Investigation* copy = w.titled("Work (this device)");
        ASSERT_NE(copy, nullptr);
        if (saved) {
            EXPECT_EQ(copy->note, "typed while it read");
            EXPECT_FALSE(w.model->sync().syncConflict());
            EXPECT_EQ(w.model->workspace().note(), QString());
            EXPECT_EQ(w.model->workspace().cards().size(), 3u);
        } else {
            // The copy still has the note from before the read, so the later text exists nowhere
            // but in the window. That is why the cards stay and the conflict stands.
            EXPECT_EQ(copy->note, "mine");
            EXPECT_TRUE(w.model->sync().syncConflict());
            EXPECT_EQ(w.model->workspace().note(), QStringLiteral("typed while it read"));
            EXPECT_EQ(w.model->workspace().cards().size(), 2u);
            ASSERT_TRUE(w.model->banners().errorBanner().has_value());
        }
    }
}

TEST(WorkspaceSyncConflict, OverwriteKeepsTheOtherDevicesVersionAsACopyThenSavesOverIt) {
    ConflictWindow w;
    w.h.run(w.model->sync().loop().overwriteRemoteWorkspace());
    EXPECT_FALSE(w.model->sync().syncConflict());
    const Investigation& stored = w.h.box->at(w.h.work);
    EXPECT_EQ(stored.note, "mine");
    // The third card is gone from "Work" and lives on in the copy, which has 3.
    EXPECT_EQ(stored.cards.size(), 2u);
    const Investigation* copy = w.titled("Work (other device)");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->cards.size(), 3u);
    EXPECT_EQ(w.model->banners().banner(), QStringLiteral("A copy is kept as \"Work (other device)\"."));
}

TEST(WorkspaceSyncConflict, AFailedCopyStopsTheActionAndKeepsTheConflict) {
    const struct Case {
        const char* name;
        // A pointer to the member function, so both actions run through the same checks.
        QCoro::Task<> (WorkspaceSyncLoop::*action)();
    } cases[] = {
        {"reload", &WorkspaceSyncLoop::reloadRemoteWorkspace},
        {"overwrite", &WorkspaceSyncLoop::overwriteRemoteWorkspace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConflictWindow w;
        const std::size_t before = w.h.box->workspaces.size();
        // Copied by value on purpose: a reference into the box would be compared with itself
        // below.
        const Investigation theirs = w.h.box->at(w.h.work);
        w.h.client->fail("createInvestigation", FakeFailure::Busy);
        // The outer parentheses are needed, as a call binds tighter than .* does.
        w.h.run((w.model->sync().loop().*c.action)());
        EXPECT_TRUE(w.model->sync().syncConflict());
        ASSERT_TRUE(w.model->banners().errorBanner().has_value());
        EXPECT_EQ(w.h.box->workspaces.size(), before);
        EXPECT_EQ(w.h.box->at(w.h.work), theirs);
        EXPECT_EQ(w.model->workspace().note(), QStringLiteral("mine"));
    }
}

TEST(WorkspaceSyncConflict, ActionsAreRefusedWhileAnotherOperationHoldsTheWorkspace) {
    const struct Case {
        const char* name;
        QCoro::Task<> (WorkspaceSyncLoop::*action)();
    } cases[] = {
        {"reload", &WorkspaceSyncLoop::reloadRemoteWorkspace},
        {"overwrite", &WorkspaceSyncLoop::overwriteRemoteWorkspace},
        {"retry", &WorkspaceSyncLoop::retryWorkspaceRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConflictWindow w;
        // The switch to an unknown id waits on this read and holds the workspace meanwhile.
        w.h.client->deferNext("investigation");
        auto switching = w.model->switching().openWorkspace(Uuid::random(), false);
        w.h.drain();
        // Drops the switch's own calls, so the empty log below shows that the refused action asked
        // nothing of the box.
        w.h.client->clearCalls();
        w.h.run((w.model->sync().loop().*c.action)());
        EXPECT_EQ(w.model->banners().banner(), QString::fromUtf8(WorkspaceSync::kLoadingText));
        EXPECT_TRUE(w.model->sync().syncConflict());
        EXPECT_TRUE(w.h.client->calls().empty());
        w.h.client->releaseAll();
        w.h.drain();
    }
}

TEST(WorkspaceSyncConflict, ReloadDropsWhatItReadWhenTheWorkspaceChangedMeanwhile) {
    ConflictWindow w;
    Investigation other = Investigation::make(Uuid::random(), "Other", {});
    other.project = "shop";
    const Uuid otherId = w.h.box->put(other).id;
    // Holds one read, the reload's. The switch further down reads the same kind of record and is
    // answered at once.
    w.h.client->deferNext("investigation");
    auto reload = w.model->sync().loop().reloadRemoteWorkspace();
    w.h.drain();
    ASSERT_EQ(w.h.client->waiting("investigation"), 1u);
    // The user opens another workspace while the reload's read is out.
    w.h.run(w.model->switching().openWorkspace(otherId, false));
    w.h.client->releaseAll();
    w.h.drain();
    EXPECT_EQ(w.model->sync().target(), otherId);
    // "Other" has no cards. Had the late answer been applied, the three cards of "Work" would be
    // here under the wrong workspace.
    EXPECT_TRUE(w.model->workspace().cards().empty());
    EXPECT_EQ(w.model->banners().banner(), QString::fromUtf8(WorkspaceSync::kLoadingText));
}

TEST(WorkspaceSyncConflict, StartEmptyKeepsTheUnreadableWorkspaceAndMovesToACopy) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    // Loads by hand instead of calling open(), so the failure can be armed between the projects
    // and the workspace.
    h.run(model->projectList().loadProjects());
    h.client->fail("investigation", APIError("bad_response", "undecodable"));
    h.run(model->sync().loadWorkspace());
    ASSERT_TRUE(model->sync().workspaceUnloaded());
    // A snapshot by value, to show later that the unreadable record was not touched.
    const Investigation unreadable = h.box->at(h.work);
    model->workspace().setNote("started here");
    h.run(model->sync().loop().startEmptyWorkspace());
    EXPECT_FALSE(model->sync().workspaceUnloaded());
    EXPECT_EQ(model->sync().workspaceReadError(), std::nullopt);
    ASSERT_TRUE(model->sync().target().has_value());
    EXPECT_NE(*model->sync().target(), h.work);
    EXPECT_EQ(h.box->at(h.work), unreadable);
    const Investigation& copy = h.box->at(*model->sync().target());
    EXPECT_EQ(copy.title, "Untitled (started empty)");
    EXPECT_EQ(copy.note, "started here");
    EXPECT_EQ(model->sync().title(), "Untitled (started empty)");
    // What was typed went into the copy, so the window starts out in step with it and the next
    // tick has nothing to save.
    EXPECT_FALSE(model->sync().hasUnsavedChanges(model->sync().currentInvestigation()));
    EXPECT_EQ(model->sync().syncHold(), 0);

    h.run(model->sync().loop().startEmptyWorkspace());  // no longer unreadable: nothing happens
    // The unreadable one and its replacement; a repeated action would have made a third.
    EXPECT_EQ(h.box->workspaces.size(), 2u);
}

TEST(WorkspaceSyncConflict, StartEmptyThatTheBoxRefusesLeavesTheWindowUnreadable) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    h.run(model->projectList().loadProjects());
    // Two failures for two calls: this one is spent by the load, and the one armed below meets the
    // creation of the copy.
    h.client->fail("investigation", FakeFailure::Busy);
    h.run(model->sync().loadWorkspace());
    h.client->fail("createInvestigation", FakeFailure::Busy);
    h.run(model->sync().loop().startEmptyWorkspace());
    EXPECT_TRUE(model->sync().workspaceUnloaded());
    EXPECT_EQ(model->sync().target(), h.work);
    ASSERT_TRUE(model->banners().errorBanner().has_value());
    EXPECT_EQ(model->banners().errorBanner()->sentence, "The box did not take it. Try again.");
    // The hold has to be given back on the failing path too, or the loop would not try the read
    // again.
    EXPECT_EQ(model->sync().syncHold(), 0);
}

}  // namespace
}  // namespace tolvan::ui::testing
