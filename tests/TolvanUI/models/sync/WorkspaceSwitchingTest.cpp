/*
 * Drives opening, creating, renaming and deleting workspaces through a window's switching model
 * and checks both ends: what the window shows and what the fake box stores. A test fills the box
 * first, then builds the WorkspaceAreas over it and opens it, so the window starts from known
 * contents. h.run takes a task to its end, while h.drain moves pending work on as far as deferred
 * calls let it; deferring a call by name is how one operation is held halfway while a second
 * starts. Failures are armed by call name in the same way, and one failure is used up by one call.
 */
#include "TolvanUI/models/sync/WorkspaceSwitching.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/FakeCards.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// Stores a workspace in the project "shop" and returns its id from the copy the box stored. Tests
// that want it in the background call this before seedShop, because the window opens the newest
// workspace and that must be h.work.
Uuid addWorkspace(BoxHarness& h, const char* title, std::vector<Card> cards = {}) {
    Investigation w = Investigation::make(Uuid::random(), title, {});
    w.project = "shop";
    w.cards = std::move(cards);
    return h.box->put(w).id;
}

// The shop's workspace open with a table card whose grid can stage edits.
std::unique_ptr<WorkspaceAreas> openWithAGridCard(BoxHarness& h) {
    // Seeding comes first: h.work has to exist in the box before a card can be added to it.
    h.seedShop();
    // noteCard supplies a card with id 5, and its note body is then replaced by a table. The card
    // goes in last, so the tests reach it as cards().back().
    Card table = noteCard(5, "");
    table.body.value = CardBody::Table{"orders", "public", "items", {}, std::nullopt};
    // Written straight into the stored record, before the model exists, so opening loads it like
    // any stored card. Going through put would raise the revision too.
    h.box->at(h.work).cards.push_back(table);
    auto model = std::make_unique<WorkspaceAreas>(h);
    // Has to be set before open(), which builds the models of the stored cards. The static_casts
    // to FakeGridCard in the staged-edit tests rely on it.
    model->cardFactory().setCardBuilder(CardBody::Kind::Table,
                                        [](const CardBody& body) { return std::make_unique<FakeGridCard>(body); });
    model->open();
    return model;
}

TEST(WorkspaceSwitching, OpeningSavesFirstAndRecordsARecentItem) {
    BoxHarness h;
    const Uuid notes = addWorkspace(h, "Notes", {noteCard(5, "five")});
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    // An unsaved edit, so the switch has something to save before it leaves. It must turn up in
    // the box under h.work, not under the workspace that is opened.
    model->workspace().setNote("left behind");
    EXPECT_FALSE(h.run(model->switching().openWorkspace(h.work, true)));  // already open
    EXPECT_TRUE(h.run(model->switching().openWorkspace(notes, true)));
    EXPECT_EQ(h.box->at(h.work).note, "left behind");
    EXPECT_EQ(model->sync().target(), notes);
    ASSERT_FALSE(model->recent().items().empty());
    EXPECT_EQ(model->recent().items().front().id, "workspace:" + notes.text());
    EXPECT_EQ(model->recent().items().front().subtitle, "1 cards");
    // Recent items are sent to the box with a delay, so the clock has to move before the call can
    // be seen. Nothing clears the call log in this test, so the count of 1 covers everything since
    // the window was built.
    h.clock.advance(std::chrono::milliseconds(400));
    h.drain();
    EXPECT_EQ(h.client->callCount("setRecent"), 1u);
    // The switch has to give back its hold and leave the loop running; with a hold left over,
    // later ticks would save nothing.
    EXPECT_EQ(model->sync().syncHold(), 0);
    EXPECT_TRUE(model->sync().syncLoopRunning());
}

TEST(WorkspaceSwitching, ASecondReplacingOperationIsRefusedWhileTheFirstRuns) {
    BoxHarness h;
    const Uuid notes = addWorkspace(h, "Notes");
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    // Holds back the read of "Notes", so the first switch stops in the middle with the workspace
    // still held.
    h.client->deferNext("investigation");
    auto first = model->switching().openWorkspace(notes, false);
    h.drain();
    // The same target as the first switch, yet this returns false: what counts is that an
    // operation is running, not where it goes.
    EXPECT_FALSE(h.run(model->switching().openWorkspace(notes, false)));
    EXPECT_EQ(model->banners().banner(), QString::fromUtf8(WorkspaceSync::kLoadingText));
    // Refused before anything reaches the box, hence no create call below. Otherwise an extra
    // workspace would stay behind.
    h.run(model->switching().newWorkspace());
    EXPECT_EQ(h.client->callCount("createInvestigation"), 0u);
    // The refusals must not disturb the first switch; once its read is answered it still arrives
    // at "Notes".
    h.client->releaseAll();
    h.drain();
    EXPECT_EQ(model->sync().target(), notes);
}

TEST(WorkspaceSwitching, ANewWorkspaceThatCannotBeOpenedIsDeletedAgain) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    model->workspace().setNote("unsaved");
    // The edited note forces a save before the window may leave, and this makes that save fail.
    // The new workspace has already been created by then, so it must be removed again.
    h.client->fail("saveInvestigation", FakeFailure::Transport);
    const std::size_t before = h.box->workspaces.size();
    h.run(model->switching().newWorkspace());
    EXPECT_EQ(h.client->callCount("createInvestigation"), 1u);
    // One was created and one deleted, so the count is back where it began; the create count above
    // shows that it did not simply stay unmade.
    EXPECT_EQ(h.box->workspaces.size(), before);
    EXPECT_EQ(model->sync().target(), h.work);
    EXPECT_EQ(model->banners().banner(), QString::fromUtf8(WorkspaceSync::kNotSavedNoAnswerText));

    // The armed failure was used up by the first attempt, so this time the save passes and the
    // window moves to the new workspace.
    h.run(model->switching().newWorkspace());
    ASSERT_NE(model->sync().target(), h.work);
    EXPECT_TRUE(model->sync().isBlankWorkspace());
    EXPECT_EQ(model->workspaceList().naming(), model->sync().target());
    h.client->clearCalls();
    h.run(model->switching().newWorkspace());  // a blank one is offered for naming instead
    EXPECT_EQ(h.client->callCount("createInvestigation"), 0u);
}

TEST(WorkspaceSwitching, RenamingTheOpenWorkspaceGoesThroughTheSaveAndLeavesNothingToSave) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    // Blanks alone trim to an empty title, which is ignored without a call to the box.
    h.run(model->switching().renameWorkspace(h.work, QStringLiteral("   ")));
    EXPECT_EQ(h.client->callCount("saveInvestigation"), 0u);
    // Kept to compare after the rename. The ASSERT matters: two empty values would compare equal
    // and prove nothing.
    const auto savedAt = model->sync().savedAt();
    ASSERT_TRUE(savedAt.has_value());
    // Spaces and the line break around the name are trimmed, so the window and the box both get
    // "Billing".
    h.run(model->switching().renameWorkspace(h.work, QStringLiteral("  Billing \n")));
    EXPECT_EQ(model->sync().title(), "Billing");
    EXPECT_EQ(model->sync().savedAt(), savedAt);  // the cards were not saved anew
    EXPECT_EQ(h.box->at(h.work).title, "Billing");
    // The rename raised the stored revision and the window has to follow it, or its next save
    // would be refused as a conflict.
    EXPECT_EQ(model->sync().revision(), h.box->at(h.work).revision);
    h.client->clearCalls();
    h.tick();
    EXPECT_EQ(h.client->callCount("saveInvestigation"), 0u);
}

TEST(WorkspaceSwitching, RenamingTheOpenWorkspaceWaitsForARunningSave) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    model->workspace().setNote("typed");
    // Keeps the save of "typed" unanswered, so the rename starts while the revision it must build
    // on is not yet known.
    h.client->deferNext("saveInvestigation");
    auto save = model->sync().saveWorkspace(false);
    h.drain();
    auto rename = model->switching().renameWorkspace(h.work, QStringLiteral("Billing"));
    h.drain();
    EXPECT_EQ(h.client->callCount("saveInvestigation"), 1u);  // the rename waits its turn
    h.client->release("saveInvestigation");
    h.drain();
    ASSERT_EQ(h.client->callCount("saveInvestigation"), 2u);
    // Index 1 is the rename's save. The stored workspace starts at revision 1 and the first save
    // makes it 2. Had the rename taken its revision before waiting, it would have sent 1 and met a
    // conflict with this window's own save.
    EXPECT_EQ(h.client->calls("saveInvestigation")[1].args[0].at("revision"), 2);  // not a conflict
    EXPECT_EQ(h.box->at(h.work).title, "Billing");
    EXPECT_FALSE(model->sync().syncConflict());
}

TEST(WorkspaceSwitching, RenamingTheOpenWorkspaceIsRefusedWhileItIsOutOfStep) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    // Storing the same contents again still raises the revision from 1 to 2, while the window
    // stays at 1.
    h.box->put(h.box->at(h.work));
    // The edit is what makes the tick save and run into the conflict; an unchanged window would
    // just take in the newer revision.
    model->workspace().setNote("mine");
    h.tick();
    ASSERT_TRUE(model->sync().syncConflict());
    h.client->clearCalls();
    h.run(model->switching().renameWorkspace(h.work, QStringLiteral("Billing")));
    EXPECT_EQ(h.client->callCount("saveInvestigation"), 0u);
    EXPECT_EQ(model->sync().title(), "Work");
}

TEST(WorkspaceSwitching, RenamingAnotherWorkspaceRereadsItAndLeavesTheOpenOneAlone) {
    BoxHarness h;
    const Uuid notes = addWorkspace(h, "Notes", {noteCard(5, "five")});
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    // The window holds no cards of "Notes", so the rename has to read it from the box first;
    // saving without that would lose the card checked below.
    h.run(model->switching().renameWorkspace(notes, QStringLiteral("Ideas")));
    EXPECT_EQ(h.box->at(notes).title, "Ideas");
    EXPECT_EQ(h.box->at(notes).cards.size(), 1u);
    EXPECT_EQ(model->sync().title(), "Work");
    // Still the seeded revision: the open workspace was not saved along with the other one.
    EXPECT_EQ(h.box->at(h.work).revision, 1);
}

TEST(WorkspaceSwitching, RenamingAnotherWorkspaceKeepsWhatANewerBuildStoredInIt) {
    BoxHarness h;
    Card card = noteCard(5, "five");
    // Members this build has no field for are carried as raw JSON. They are set on the card here
    // and on the workspace below, since a rename writes both back and could drop either.
    card.unknownMembers = R"({"colour":"amber"})";
    Investigation newer = Investigation::make(Uuid::random(), "Notes", {});
    newer.project = "shop";
    newer.cards = {card};
    newer.unknownMembers = R"({"pinnedBy":{"device":"phone"}})";
    const Uuid notes = h.box->put(newer).id;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    h.run(model->switching().renameWorkspace(notes, QStringLiteral("Ideas")));
    EXPECT_EQ(h.box->at(notes).title, "Ideas");
    EXPECT_EQ(h.box->at(notes).unknownMembers, newer.unknownMembers);
    ASSERT_EQ(h.box->at(notes).cards.size(), 1u);
    EXPECT_EQ(h.box->at(notes).cards[0].unknownMembers, card.unknownMembers);
}

TEST(WorkspaceSwitching, DeletingTheOpenWorkspaceMovesToTheMostRecentOtherOne) {
    BoxHarness h;
    const Uuid older = addWorkspace(h, "Older");
    const Uuid recentOne = addWorkspace(h, "Recent");
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    // The recent items name "Older" first: they win over the list's order.
    RecentItem item;
    // "Recent" was stored after "Older", so list order alone would pick it. Naming "Older" here
    // makes the two orders disagree and shows which one decides.
    item.id = "workspace:" + older.text();
    item.kind = RecentItem::Kind::Workspace;
    item.payload = {{"workspace", older.text()}};
    model->recent().setItems({item});
    h.run(model->switching().deleteWorkspace(h.work));
    EXPECT_EQ(model->sync().target(), older);
    EXPECT_FALSE(h.box->workspaces.contains(h.work));
    EXPECT_TRUE(h.box->workspaces.contains(recentOne));

    // A refused deletion of a workspace that is not open: it must stay in the box and the user
    // must be told.
    h.client->fail("deleteInvestigation", FakeFailure::Busy);
    h.run(model->switching().deleteWorkspace(recentOne));
    EXPECT_TRUE(model->banners().errorBanner().has_value());
    EXPECT_TRUE(h.box->workspaces.contains(recentOne));
}

TEST(WorkspaceSwitching, DeletingTheOnlyWorkspaceMakesANewUntitledOne) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    h.run(model->switching().deleteWorkspace(h.work));
    ASSERT_TRUE(model->sync().target().has_value());
    EXPECT_NE(*model->sync().target(), h.work);
    EXPECT_EQ(model->sync().title(), "Untitled");
    // The old one is deleted and one is made in its place: 1 - 1 + 1 = 1.
    EXPECT_EQ(h.box->workspaces.size(), 1u);
}

TEST(WorkspaceSwitching, LeavingABlankWorkspaceDeletesItAndItsRecentItem) {
    BoxHarness h;
    // A project without workspaces, so opening the window has to make a blank one.
    h.box->projects = {Project::make("shop", "Shop", {}, {}, {})};
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    ASSERT_TRUE(model->sync().isBlankWorkspace());
    const Uuid blank = *model->sync().target();
    // Added after open(), or the window would have opened this one instead of making a blank.
    const Uuid notes = addWorkspace(h, "Notes", {noteCard(5, "five")});
    RecentItem item;
    item.id = "workspace:" + blank.text();
    item.kind = RecentItem::Kind::Workspace;
    model->recent().setItems({item});
    EXPECT_TRUE(h.run(model->switching().openWorkspace(notes, true)));
    EXPECT_FALSE(h.box->workspaces.contains(blank));
    // Opening "Notes" may add its own entry, so the list is searched for the blank's id rather
    // than expected to be empty.
    for (const RecentItem& entry : model->recent().items()) EXPECT_NE(entry.id, item.id);

    // A workspace with a card is left on the box.
    h.run(model->switching().openWorkspace(addWorkspace(h, "Other"), true));
    EXPECT_TRUE(h.box->workspaces.contains(notes));
}

TEST(WorkspaceSwitching, StagedGridEditsDeferDeletingTheOpenWorkspaceAndTheDeletionIsNotRepeated) {
    BoxHarness h;
    const Uuid notes = addWorkspace(h, "Notes");
    auto model = openWithAGridCard(h);
    static_cast<FakeGridCard&>(model->workspace().cards().back()->model()).staged = true;
    // The task ends here although nothing was deleted: staged edits raise a question, and the
    // answer carries on from there.
    h.run(model->switching().deleteWorkspace(h.work));
    ASSERT_TRUE(model->workspace().closing().stagedQuestion().has_value());
    EXPECT_EQ(model->workspace().closing().stagedQuestion()->action, QStringLiteral("opening another workspace"));
    EXPECT_TRUE(h.box->workspaces.contains(h.work));
    // Stands for the edits having been dealt with; the answer true then lets the switch go on.
    static_cast<FakeGridCard&>(model->workspace().cards().back()->model()).staged = false;
    model->workspace().closing().answerStagedQuestion(model->workspace().closing().stagedQuestion()->id, true);
    h.drain();
    EXPECT_EQ(model->sync().target(), notes);
    EXPECT_TRUE(h.box->workspaces.contains(h.work));  // the switch ran; the deletion did not
}

TEST(WorkspaceSwitching, DeletingTheOnlyWorkspaceWithStagedEditsMakesNoReplacementUntilTheQuestionIsSettled) {
    BoxHarness h;
    auto model = openWithAGridCard(h);
    // Stays usable through the first half, because a cancelled switch leaves the cards and their
    // models in place.
    auto& grid = static_cast<FakeGridCard&>(model->workspace().cards().back()->model());
    grid.staged = true;

    // Cancelled: the box holds what it held, no empty "Untitled" beside it.
    h.run(model->switching().deleteWorkspace(h.work));
    ASSERT_TRUE(model->workspace().closing().stagedQuestion().has_value());
    // A replacement made before the question was answered would show up here as a second
    // workspace.
    EXPECT_EQ(h.box->workspaces.size(), 1u);
    model->workspace().closing().answerStagedQuestion(model->workspace().closing().stagedQuestion()->id, false);
    h.drain();
    EXPECT_EQ(h.box->workspaces.size(), 1u);
    EXPECT_TRUE(h.box->workspaces.contains(h.work));
    EXPECT_EQ(model->sync().target(), h.work);

    // Settled: the switch goes to a new "Untitled", made now; the deletion
    // is not repeated.
    h.run(model->switching().deleteWorkspace(h.work));
    ASSERT_TRUE(model->workspace().closing().stagedQuestion().has_value());
    grid.staged = false;
    model->workspace().closing().answerStagedQuestion(model->workspace().closing().stagedQuestion()->id, true);
    h.drain();
    ASSERT_TRUE(model->sync().target().has_value());
    EXPECT_NE(*model->sync().target(), h.work);
    EXPECT_EQ(model->sync().title(), "Untitled");
    // The kept h.work and the new "Untitled" make 2.
    EXPECT_EQ(h.box->workspaces.size(), 2u);
    EXPECT_TRUE(h.box->workspaces.contains(h.work));
}

}  // namespace
}  // namespace tolvan::ui::testing
