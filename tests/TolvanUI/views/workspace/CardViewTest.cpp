#include "TolvanUI/views/workspace/CardView.h"

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/cards/ShowsLoading.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/views/design/HeaderRule.h"
#include "TolvanUI/views/theme/Chip.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/workspace/CardTitle.h"
#include "tests/TolvanUI/views/workspace/DeckHarness.h"

namespace tolvan::ui::testing {
namespace {

CardView* stackView(DeckHarness& d, const Uuid& id) { return d.view->stackView(id); }

TEST(CardView, OneCardHasNoSplitButton) {
    DeckHarness d;
    d.ws().close(d.ws().cards()[1]->id());
    d.settle();
    CardView* card = stackView(d, d.ws().cards()[0]->id());
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->splitButton()->isHidden());
    EXPECT_FALSE(card->focusButton()->isHidden());
}

TEST(CardView, TheSplitCardsButtonLeadsBackToTheLeftColumn) {
    DeckHarness d;
    const Uuid second = d.ws().cards()[1]->id();
    d.ws().split(second);
    d.settle();
    CardView* split = d.view->splitView();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->splitButton()->symbol(), QStringLiteral("rectangle.lefthalf.inset.filled"));
    EXPECT_TRUE(split->splitButton()->toolTip().startsWith(QStringLiteral("Back to the left column")));
    EXPECT_TRUE(split->focusButton()->isHidden());
    QTest::mouseClick(split->splitButton(), Qt::LeftButton);
    d.settle();
    EXPECT_EQ(d.ws().splitId(), std::nullopt);
    EXPECT_EQ(d.view->splitView(), nullptr);
}

TEST(CardView, HeaderButtonsAreOneWorkspaceCallEach) {
    DeckHarness d;
    const Uuid first = d.ws().cards()[0]->id();
    CardView* card = stackView(d, first);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->flagButton(), Qt::LeftButton);
    d.settle();
    EXPECT_TRUE(d.ws().card(first)->flagged());
    EXPECT_EQ(card->flagButton()->symbol(), QStringLiteral("flag.fill"));
    EXPECT_TRUE(card->flagButton()->toolTip().startsWith(QStringLiteral("Unflag (Ctrl+")));

    QTest::mouseClick(card->focusButton(), Qt::LeftButton);
    d.settle();
    EXPECT_TRUE(d.ws().focusMode());
    ASSERT_NE(d.view->focusedView(), nullptr);
    EXPECT_EQ(d.view->focusedView()->cardId(), first);
    EXPECT_TRUE(d.view->focusedView()->focusButton()->toolTip().startsWith(QStringLiteral("Back to the stack")));

    QTest::mouseClick(d.view->focusedView()->closeButton(), Qt::LeftButton);
    d.settle();
    EXPECT_FALSE(d.ws().isOpen(first));
    EXPECT_EQ(d.ws().closed().back().card.id, first);
}

TEST(CardView, TheOriginChipFocusesItsCardUntilItCloses) {
    DeckHarness d;
    const Uuid origin = d.ws().cards()[0]->id();
    Card child;
    child.id = deckCardId(9);
    child.body = DeckHarness::noteBody("child");
    child.origin = Provenance{origin, "from one"};
    d.ws().insert(d.model->makeWorkspaceCard(child), origin);
    d.settle();
    CardView* card = stackView(d, deckCardId(9));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->originChip(), nullptr);
    EXPECT_EQ(card->originChip()->toolTip(), QStringLiteral("Opened from card 1."));
    QTest::mouseClick(card->originChip(), Qt::LeftButton);
    EXPECT_EQ(d.ws().focusedId(), origin);

    d.ws().setFocusedId(deckCardId(9));
    d.ws().close(origin);
    d.settle();
    EXPECT_EQ(card->originChip()->toolTip(), QStringLiteral("Opened from card (closed)."));
    QTest::mouseClick(card->originChip(), Qt::LeftButton);
    EXPECT_EQ(d.ws().focusedId(), deckCardId(9));
}

TEST(CardView, ACardOnAProductionConnectionShowsItsBandAndNarrowHeadersDropChips) {
    DeckHarness d;
    DBConnection prod;
    prod.id = "prod";
    prod.name = "orders-prod";
    prod.environment = DBEnvironment::Production;
    d.model->setAllConnections({prod});
    CardBody sql;
    sql.value = CardBody::Sql{"prod", "select * from orders"};
    Card card;
    card.id = deckCardId(7);
    card.body = sql;
    card.origin = Provenance{d.ws().cards()[0]->id(), "orders"};
    d.ws().insert(d.model->makeWorkspaceCard(card));
    d.settle();
    CardView* view = stackView(d, deckCardId(7));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->detailChip(), nullptr);
    EXPECT_TRUE(view->detailChip()->isVisibleTo(view));
    EXPECT_TRUE(view->originChip()->isVisibleTo(view));
    d.shoot(QStringLiteral("card-production"), view);

    view->setFixedWidth(330);  // room for the detail chip only
    d.settle();
    EXPECT_FALSE(view->originChip()->isVisibleTo(view));
    EXPECT_TRUE(view->detailChip()->isVisibleTo(view));
    view->setFixedWidth(230);
    d.settle();
    EXPECT_FALSE(view->detailChip()->isVisibleTo(view));
}

// A card whose loading the test switches.
class LoadingCard final : public StoredCardModel, public ShowsLoading {
public:
    using StoredCardModel::StoredCardModel;
    bool isLoading() const override { return loading; }
    void setLoading(bool on) {
        loading = on;
        Q_EMIT changed();
    }
    bool loading = false;
};

TEST(CardView, TheHeaderRuleTicksOnlyWhileItsCardLoadsAndShows) {
    DeckHarness d;
    d.ws().setFocusMode(true);
    Card card;
    card.id = deckCardId(8);
    card.body = DeckHarness::noteBody("loading");
    auto entry = std::make_shared<WorkspaceCard>(card.id, std::make_unique<LoadingCard>(card.body), std::nullopt,
                                                 card.createdAt, false, std::nullopt);
    d.ws().insert(entry);
    d.settle();
    CardView* view = d.view->focusedView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->cardId(), deckCardId(8));
    auto& model = static_cast<LoadingCard&>(entry->model());
    EXPECT_FALSE(view->rule()->isTicking());
    model.setLoading(true);
    d.settle();
    EXPECT_TRUE(view->rule()->isTicking());
    view->hide();
    EXPECT_FALSE(view->rule()->isTicking());  // hidden: no frames are drawn
    view->show();
    model.setLoading(false);
    d.settle();
    EXPECT_FALSE(view->rule()->isTicking());
}

TEST(CardView, TitlesSplitIntoHeadAndTail) {
    CardTitle title;
    title.setTitle(QStringLiteral("main → feature/login"));
    title.resize(1000, 20);
    EXPECT_EQ(title.shownText(), QStringLiteral("main → feature/login"));
    title.resize(60, 20);
    EXPECT_TRUE(title.shownText().contains(QStringLiteral("→")) || title.shownText().contains(QStringLiteral("…")));
}

}  // namespace
}  // namespace tolvan::ui::testing
