/*
 * Puts stored workspaces into a window and checks which cards are open afterwards, which models
 * survived and what counts as saved. applyInvestigation replaces the open cards with the stored
 * ones, or also keeps the others when its last argument is true. applyRemoteInvestigation merges a
 * newer version of the open workspace and reuses card models where it can. The tests tell cards
 * apart by the small number in their ids, and tell a reused model from a rebuilt one by its
 * address.
 */
#include "TolvanUI/models/sync/WorkspaceApply.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/FakeCards.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {
namespace {

// The number a test gives a card sits in the last of the id's 16 bytes, so {1, 2} means cards 1
// and 2 in deck order.
std::vector<std::uint8_t> openOrder(const WorkspaceAreas& model) {
    std::vector<std::uint8_t> out;
    for (const auto& card : model.workspace().cards()) out.push_back(card->id().bytes[15]);
    return out;
}

// Equal arguments give equal cards, which lets a test compare a saved card with a freshly made
// one.
Card sqlCard(std::uint8_t id, const std::string& query) {
    Card card = noteCard(id, "");
    card.body.value = CardBody::Sql{"orders", query, std::nullopt};
    return card;
}

// The id is random, so two calls make two different workspaces. A test that wants a second version
// of the same one has to copy the id over.
Investigation storedWith(std::vector<Card> cards, const char* title = "Stored") {
    Investigation w = Investigation::make(Uuid::random(), title, Timestamp::fromMillis(5000));
    w.project = "shop";
    w.cards = std::move(cards);
    w.revision = 4;
    return w;
}

TEST(WorkspaceSyncApply, StoredCardsReplaceTheOpenOnesAndCountAsSaved) {
    BoxHarness h;
    auto model = std::make_unique<WorkspaceAreas>(h);
    // Card 1 is listed twice; the first entry wins and "again" is dropped, which leaves cards 1
    // and 2.
    Investigation stored = storedWith({noteCard(1, "first"), noteCard(2, "two"), noteCard(1, "again")});
    stored.layout = WorkspaceLayout{WorkspaceLayout::Mode::Focus, cardId(2)};
    stored.note = "plan";
    model->sync().apply().applyInvestigation(stored, stored.id, false);
    EXPECT_EQ(openOrder(*model), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(model->workspace().cards()[0]->model().body(), noteCard(1, "first").body);
    EXPECT_EQ(model->workspace().splitId(), cardId(2));
    // Card 2 is taken by the split, so the focus goes to card 1. In the next test, where no layout
    // is set, the last stored card gets it.
    EXPECT_EQ(model->workspace().focusedId(), cardId(1));
    EXPECT_TRUE(model->workspace().focusMode());
    EXPECT_EQ(model->sync().target(), stored.id);
    EXPECT_EQ(model->sync().revision(), 4);
    EXPECT_EQ(model->sync().savedAt(), stored.updatedAt);
    EXPECT_EQ(model->sync().syncEpoch(), 2u);
    EXPECT_EQ(model->sync().syncHold(), 0);
    EXPECT_FALSE(model->sync().hasUnsavedChanges(model->sync().currentInvestigation()));
    EXPECT_EQ(h.prefs->stringValue(model->sync().openWorkspaceKey(std::string("shop"))),
              QString::fromStdString(stored.id.text()));

    // With no cards there is nothing to focus, and savedAt is empty although this workspace is
    // made by the same helper as the one above.
    const Investigation empty = storedWith({});
    model->sync().apply().applyInvestigation(empty, empty.id, false);
    EXPECT_TRUE(model->workspace().cards().empty());
    EXPECT_EQ(model->workspace().focusedId(), std::nullopt);
    EXPECT_EQ(model->sync().savedAt(), std::nullopt);
}

TEST(WorkspaceSyncApply, KeptCardsFollowTheStoredOnesAndAreNotSaved) {
    BoxHarness h;
    auto model = std::make_unique<WorkspaceAreas>(h);
    const Investigation first = storedWith({noteCard(1, "one"), noteCard(3, "three")});
    model->sync().apply().applyInvestigation(first, first.id, false);
    auto* three = &model->workspace().cards()[1]->model();
    const Investigation read = storedWith({noteCard(1, "one, read"), noteCard(2, "two")});
    // With true as the last argument, an open card whose id is not in the stored list stays and
    // moves behind the stored ones: open {1, 3} and stored {1, 2} give {1, 2, 3}.
    model->sync().apply().applyInvestigation(read, read.id, true);
    EXPECT_EQ(openOrder(*model), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(&model->workspace().cards()[2]->model(), three);  // kept with its model
    EXPECT_EQ(model->workspace().focusedId(), cardId(2));       // never a kept card
    EXPECT_TRUE(model->sync().hasUnsavedChanges(model->sync().currentInvestigation()));
    // The saved state holds the two stored cards while three are open. That difference is what
    // makes the window count as unsaved.
    EXPECT_EQ(model->sync().savedState().cards->size(), 2u);
}

TEST(WorkspaceSyncApply, ASecondIdEmptiesTheClosedCardsTheSameIdKeepsThem) {
    BoxHarness h;
    auto model = std::make_unique<WorkspaceAreas>(h);
    const Investigation stored = storedWith({noteCard(1, "one"), noteCard(2, "two")});
    model->sync().apply().applyInvestigation(stored, stored.id, false);
    model->workspace().close(cardId(2));
    ASSERT_EQ(model->workspace().closing().closed().size(), 1u);
    // The same id again: the entry for the closed card 2 outlives the apply.
    model->sync().apply().applyInvestigation(stored, stored.id, false);
    EXPECT_EQ(model->workspace().closing().closed().size(), 1u);
    // storedWith gives this one a new id, and the change of id is what empties the closed cards.
    const Investigation other = storedWith({});
    model->sync().apply().applyInvestigation(other, other.id, false);
    EXPECT_TRUE(model->workspace().closing().closed().empty());
}

TEST(WorkspaceSyncApply, ACardThatCannotBeOpenedIsCarriedAndWrittenBackInItsPlace) {
    BoxHarness h;
    h.seedShop();
    // This is a reference into the box, so the cards have to be set before the window opens and
    // reads them.
    Investigation& stored = h.box->at(h.work);
    stored.cards = {noteCard(1, "one"), sqlCard(5, "select 1"), noteCard(2, "two")};
    auto model = std::make_unique<WorkspaceAreas>(h);
    // A builder that returns null stands for a card that cannot be opened.
    model->cardFactory().setCardBuilder(CardBody::Kind::Sql,
                                        [](const CardBody&) { return std::unique_ptr<CardModel>(); });
    model->open();
    EXPECT_EQ(openOrder(*model), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(model->banners().banner(), QStringLiteral("1 card could not be opened here and is kept as it is."));
    // The carried card has to be part of the current state. If it were left out, merely opening
    // the workspace would look like an edit and the tick would save it.
    EXPECT_FALSE(model->sync().hasUnsavedChanges(model->sync().currentInvestigation()));
    h.tick();
    EXPECT_EQ(h.client->callCount("saveInvestigation"), 0u);

    // Flagging card 2, the last open one, is a real edit and brings about a save. The SQL card
    // goes back between the two notes, so card 2 is found at index 2 of the saved list.
    model->workspace().cards().back()->setFlagged(true);
    h.tick();
    ASSERT_EQ(h.client->callCount("saveInvestigation"), 1u);
    const auto& saved = h.box->at(h.work).cards;
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[1], sqlCard(5, "select 1"));  // verbatim, in its place
    EXPECT_TRUE(saved[2].flagged);

    // Closing the card it followed never drops it: it goes last.
    model->workspace().close(cardId(1));
    h.tick();
    ASSERT_EQ(h.box->at(h.work).cards.size(), 2u);
    EXPECT_EQ(h.box->at(h.work).cards[1], sqlCard(5, "select 1"));
}

TEST(WorkspaceSyncApply, TakingInTheBoxsVersionKeepsOpenCardsWhereItCan) {
    BoxHarness h;
    auto model = std::make_unique<WorkspaceAreas>(h);
    // Stand-in notes that count their teardowns.
    model->cardFactory().setCardBuilder(CardBody::Kind::Note,
                                        [](const CardBody& body) { return std::make_unique<StoredCardModel>(body); });
    model->cardFactory().setCardBuilder(CardBody::Kind::Table,
                                        [](const CardBody& body) { return std::make_unique<FakeGridCard>(body); });
    Card table = noteCard(4, "");
    table.body.value = CardBody::Table{"orders", "public", "items", {}, std::nullopt};
    Card stagedTable = noteCard(6, "");
    stagedTable.body.value = CardBody::Table{"orders", "public", "users", {}, std::nullopt};
    // Cards 1, 2, 4 and 9 are also in the remote version, with 1 flagged, 2 reworded and 4
    // pointing at another table. Cards 3 and 6 are missing from it: 3 has nothing staged and goes,
    // 6 has staged edits and stays for now.
    const Investigation mine = storedWith(
        {noteCard(1, "same"), noteCard(2, "old text"), table, noteCard(3, "goes"), stagedTable, noteCard(9, "x")});
    model->sync().apply().applyInvestigation(mine, mine.id, false);
    const auto& cards = model->workspace().cards();
    auto* same = &cards[0]->model();
    auto* edited = &cards[1]->model();
    auto* tableModel = &cards[2]->model();
    // The dropped card is freed with the workspace's last reference; holding
    // one keeps its model readable after the apply.
    const auto goesCard = cards[3];
    auto* goes = static_cast<StoredCardModel*>(&goesCard->model());
    static_cast<FakeGridCard*>(&cards[4]->model())->staged = true;
    auto* kept = static_cast<FakeGridCard*>(&cards[4]->model());
    // The focus is put on the card that is about to go, so that the apply has to choose a new one.
    model->workspace().setFocusedId(cardId(3));

    Card flagged = noteCard(1, "same");
    flagged.flagged = true;
    Card tableChanged = table;
    tableChanged.body.as<CardBody::Table>()->table = "items2";
    Investigation remote = storedWith({flagged, noteCard(2, "new text"), tableChanged, noteCard(9, "x")});
    // Sharing the id makes this a newer version of the open workspace, not another one.
    remote.id = mine.id;
    remote.revision = 5;
    model->sync().apply().applyRemoteInvestigation(remote);

    const auto& now = model->workspace().cards();
    // The remote order comes first, and the held card 6 moves from before card 9 to the end.
    ASSERT_EQ(openOrder(*model), (std::vector<std::uint8_t>{1, 2, 4, 9, 6}));
    EXPECT_EQ(&now[0]->model(), same);
    EXPECT_TRUE(now[0]->flagged());
    EXPECT_EQ(&now[1]->model(), edited);  // took the new text in place
    EXPECT_EQ(now[1]->model().body(), noteCard(2, "new text").body);
    EXPECT_NE(&now[2]->model(), tableModel);  // refused the body: rebuilt
    EXPECT_EQ(goes->teardowns(), 1);
    EXPECT_EQ(kept->elsewhere, StagesGridEdits::Elsewhere::Closed);
    EXPECT_EQ(model->workspace().focusedId(), cardId(6));  // the focused card left: the last one
    EXPECT_EQ(model->sync().revision(), 5);
    EXPECT_EQ(model->sync().syncEpoch(), 2u);  // taking in never moves the epoch
    // The held card 6 does not count as a change, unlike a card kept by applyInvestigation, so it
    // is no reason to save.
    EXPECT_FALSE(model->sync().hasUnsavedChanges(model->sync().currentInvestigation()));

    // Once its edits are settled, the card closed elsewhere leaves.
    kept->settled();
    EXPECT_EQ(openOrder(*model), (std::vector<std::uint8_t>{1, 2, 4, 9}));
}

TEST(WorkspaceSyncApply, AGridCardWithStagedEditsKeepsItsModelWhenChangedElsewhere) {
    BoxHarness h;
    auto model = std::make_unique<WorkspaceAreas>(h);
    // The builder has to be set before the apply, which builds the cards; the cast to FakeGridCard
    // below relies on it.
    model->cardFactory().setCardBuilder(CardBody::Kind::Table,
                                        [](const CardBody& body) { return std::make_unique<FakeGridCard>(body); });
    Card table = noteCard(4, "");
    table.body.value = CardBody::Table{"orders", "public", "items", {}, std::nullopt};
    const Investigation mine = storedWith({table});
    model->sync().apply().applyInvestigation(mine, mine.id, false);
    auto* grid = static_cast<FakeGridCard*>(&model->workspace().cards()[0]->model());
    // The staged edit makes the difference here: in the test above, a table card without one was
    // rebuilt when its table changed. This one keeps its model, is told that it changed elsewhere
    // and is not torn down.
    grid->staged = true;
    Card changed = table;
    changed.body.as<CardBody::Table>()->table = "orders";
    Investigation remote = storedWith({changed});
    remote.id = mine.id;
    model->sync().apply().applyRemoteInvestigation(remote);
    ASSERT_EQ(model->workspace().cards().size(), 1u);
    EXPECT_EQ(&model->workspace().cards()[0]->model(), grid);
    EXPECT_EQ(grid->elsewhere, StagesGridEdits::Elsewhere::Changed);
    EXPECT_EQ(grid->teardowns(), 0);
}

}  // namespace
}  // namespace tolvan::ui::testing
