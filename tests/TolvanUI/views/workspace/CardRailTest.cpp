/*
 * Drives the rail of a real workspace view and checks that its rows, its menus and the workspace
 * agree after a change made from either side. A test clicks a row, triggers a menu action or edits
 * a model, calls settle() so the queued relayouts run, then looks the row up again by card id. The
 * number given to add() is the card's id, not its position: the harness seeds two cards, so add(3)
 * makes a third row. Menus are built without a parent, so the test's unique_ptr owns them.
 */
#include "TolvanUI/views/workspace/CardRail.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "TolvanUI/models/query/QueryCardModel.h"
#include "tests/TolvanUI/views/workspace/DeckHarness.h"

namespace tolvan::ui::testing {
namespace {

// Separators come out as "-", so a comparison covers the grouping as well as the texts.
QStringList menuTitles(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST(CardRail, RowsClickAndAltClick) {
    DeckHarness d;
    d.add(3);
    d.settle();
    CardRail* rail = d.view->rail();
    ASSERT_NE(rail, nullptr);
    ASSERT_EQ(rail->rowCount(), 3);
    const Uuid first = d.ws().cards()[0]->id();
    RailRowView* row = rail->row(first);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->data().number, 1);
    QTest::mouseClick(row, Qt::LeftButton);
    d.settle();
    EXPECT_EQ(d.ws().focusedId(), first);
    EXPECT_TRUE(rail->row(first)->data().selected);

    // With Alt held, the same click puts the card in the split column.
    QTest::mouseClick(rail->row(deckCardId(3)), Qt::LeftButton, Qt::AltModifier);
    d.settle();
    EXPECT_EQ(d.ws().splitId(), deckCardId(3));
    EXPECT_TRUE(rail->row(deckCardId(3))->data().split);
    d.shoot(QStringLiteral("rail-split"), rail);

    // The split mark has its own tip; the rest of the row keeps the title's.
    const auto tipsAlong = [](RailRowView* r) {
        QStringList tips;
        // Samples every pixel along the middle of the row and keeps each new tip once, from left
        // to right, so the expected list also fixes the order: title first, then the mark.
        for (int x = 0; x < r->width(); ++x) {
            const QString tip = r->toolTipAt(QPoint(x, r->height() / 2));
            if (!tips.contains(tip)) tips << tip;
        }
        return tips;
    };
    RailRowView* splitRow = rail->row(deckCardId(3));
    EXPECT_EQ(tipsAlong(splitRow), (QStringList{splitRow->data().title, QStringLiteral("In the split column.")}));
    EXPECT_EQ(tipsAlong(rail->row(first)), QStringList{rail->row(first)->data().title});

    std::unique_ptr<QMenu> menu(rail->buildMenu(deckCardId(3), nullptr));
    EXPECT_EQ(menuTitles(menu.get()), (QStringList{"Close Split", "Flag", "-", "Close"}));
}

TEST(CardRail, CloseRenumbersAndOffersReopen) {
    DeckHarness d;
    d.add(3);
    d.settle();
    CardRail* rail = d.view->rail();
    const Uuid first = d.ws().cards()[0]->id();
    RailRowView* kept = rail->row(deckCardId(3));
    std::unique_ptr<QMenu> menu(rail->buildMenu(first, nullptr));
    // The index counts the separator, so Close is at 3; once a card has been closed, a fifth entry
    // for reopening follows at 4.
    menu->actions().at(3)->trigger();  // Close
    d.settle();
    EXPECT_FALSE(d.ws().isOpen(first));
    EXPECT_EQ(rail->row(deckCardId(3)), kept);  // the same row, renumbered
    EXPECT_EQ(kept->data().number, 2);
    menu.reset(rail->buildMenu(deckCardId(3), nullptr));
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_EQ(menu->actions().at(4)->text(), QStringLiteral("Reopen one"));
    menu->actions().at(4)->trigger();
    d.h.drain();
    d.settle();
    EXPECT_TRUE(d.ws().isOpen(first));
    EXPECT_EQ(rail->row(first)->data().number, 1);
}

TEST(CardRail, ASQLCardsTitleFollowsItsTextAsItIsTyped) {
    DeckHarness d;
    CardBody body;
    body.value = CardBody::Sql{"pg", "select 1", std::nullopt};
    const auto card = d.add(4, body);
    d.settle();
    CardRail* rail = d.view->rail();
    ASSERT_NE(rail->row(deckCardId(4)), nullptr);
    EXPECT_EQ(rail->row(deckCardId(4))->data().title, card->model().title());
    auto* query = qobject_cast<QueryCardModel*>(&card->model());
    ASSERT_NE(query, nullptr);
    // The edit goes to the query's text, not to the card, so the title has to travel through the
    // model to the row.
    query->text().setSql(QStringLiteral("select name from track"));
    d.settle();
    EXPECT_EQ(card->model().title(), QStringLiteral("select name from track"));
    EXPECT_EQ(rail->row(deckCardId(4))->data().title, card->model().title());
}

}  // namespace
}  // namespace tolvan::ui::testing
