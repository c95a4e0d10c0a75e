#include "TolvanUI/views/workspace/WorkspaceView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/deck/CardCell.h"
#include "TolvanUI/views/deck/CardStack.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/workspace/CardRail.h"
#include "TolvanUI/views/workspace/CardView.h"
#include "TolvanUI/views/workspace/EmptyArea.h"
#include "TolvanUI/views/workspace/SplitColumns.h"
#include "tests/TolvanUI/views/workspace/DeckHarness.h"

namespace tolvan::ui::testing {
namespace {

// The column is the view's width less the rail.
constexpr int kRail = ColumnPlan::kRailWidth;

TEST(WorkspaceView, TheSplitColumnShowsFromSixHundredEightyPixels) {
    const struct Case {
        const char* name;
        bool focusMode;
        int column;
        bool split;
        std::size_t stackCards;
    } cases[] = {
        {"stack, 679", false, 679, false, 3},
        {"stack, 680", false, 680, true, 2},
        {"focus, 679", true, 679, false, 0},
        {"focus, 680", true, 680, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeckHarness d(c.column + kRail);
        d.add(3);
        d.ws().split(deckCardId(3));
        d.ws().setFocusMode(c.focusMode);
        d.settle();
        ASSERT_EQ(d.view->columnWidth(), c.column);
        EXPECT_EQ(d.view->splitColumns() != nullptr, c.split);
        EXPECT_EQ(d.view->splitView() != nullptr, c.split);
        if (c.focusMode) {
            ASSERT_NE(d.view->focusedView(), nullptr);
            // Narrow: the focused (split) card alone; wide: the main card beside it.
            EXPECT_EQ(d.view->focusedView()->cardId(), c.split ? *d.ws().mainId() : deckCardId(3));
        } else {
            ASSERT_NE(d.view->stack(), nullptr);
            EXPECT_EQ(d.view->plan().stack.size(), c.stackCards);
        }
    }
}

TEST(WorkspaceView, RoundedCardsKeepTheirMarginInFocusMode) {
    for (const bool rounded : {true, false}) {
        SCOPED_TRACE(rounded);
        DeckHarness d;
        d.h.prefs->setBool(QStringLiteral("cards.rounded"), rounded);
        d.ws().setFocusMode(true);
        d.settle();
        CardView* card = d.view->focusedView();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->geometry().left(), rounded ? 6 : 0);
        EXPECT_EQ(card->plan().isFlush, !rounded);
        EXPECT_EQ(card->header()->height(), rounded ? 34 : 30);
    }
}

TEST(WorkspaceView, TheRailLeavesWithTheLastCardAndWhileHidden) {
    DeckHarness d;
    ASSERT_NE(d.view->rail(), nullptr);
    EXPECT_EQ(d.view->rail()->rowCount(), 2);
    d.preferences().setRailHidden(true);
    d.settle();
    EXPECT_EQ(d.view->rail(), nullptr);
    d.preferences().setRailHidden(false);
    d.giveSources();
    d.ws().close(d.ws().cards()[0]->id());
    d.ws().close(d.ws().cards()[0]->id());
    d.settle();
    EXPECT_EQ(d.view->rail(), nullptr);
    ASSERT_NE(d.view->emptyArea(), nullptr);

    // The empty workspace offers the card closed last back.
    auto* reopen = d.view->findChild<BarButton*>(QStringLiteral("reopenClosed"));
    ASSERT_NE(reopen, nullptr);
    EXPECT_EQ(reopen->title(), QStringLiteral("Reopen two"));
    QTest::mouseClick(reopen, Qt::LeftButton);
    d.h.drain();
    d.settle();
    ASSERT_EQ(d.ws().cards().size(), 1u);
    EXPECT_EQ(d.ws().cards()[0]->model().title(), QStringLiteral("two"));
    EXPECT_NE(d.view->rail(), nullptr);
}

// The stack shows the workspace's focused card when the window opens again,
// wherever the reader had scrolled before the quit; and a click on the row
// of the focused card brings it back into view once the reader scrolled away.
TEST(WorkspaceView, TheFocusedCardIsShownAfterARestartAndItsRowBringsItBack) {
    DeckHarness d(1200, 800, 0);
    for (std::uint8_t n = 1; n <= 20; ++n) d.add(n);
    d.ws().focus(deckCardId(2));
    d.settle();
    CardStack* stack = d.view->stack();
    ASSERT_NE(stack, nullptr);
    stack->finishAnimation();
    // The card's top edge is in view.
    const auto shows = [](CardStack* s, std::uint8_t n) {
        const CardCell* cell = s->host(deckCardId(n));
        const int top = s->verticalScrollBar()->value();
        return cell && cell->geometry().top() >= top && cell->geometry().top() < top + s->viewport()->height() / 2;
    };
    ASSERT_TRUE(shows(stack, 2));
    // The reader scrolls down to the last cards; the place is kept once the
    // scroll settles.
    stack->verticalScrollBar()->setValue(stack->verticalScrollBar()->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stack->isScrolling(); }, 5'000));
    ASSERT_FALSE(shows(stack, 2));
    ASSERT_TRUE(d.h.prefs->contains(QString::fromLatin1(WorkspaceView::kStackPlaceKey)));

    // A click on the focused card's row.
    CardRail* rail = d.view->rail();
    ASSERT_NE(rail, nullptr);
    ASSERT_NE(rail->row(deckCardId(2)), nullptr);
    QTest::mouseClick(rail->row(deckCardId(2)), Qt::LeftButton);
    stack->finishAnimation();
    EXPECT_TRUE(shows(stack, 2));
    EXPECT_EQ(d.ws().focusedId(), deckCardId(2));

    // Scrolled away again, then the program starts again on the same settings.
    stack->verticalScrollBar()->setValue(stack->verticalScrollBar()->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stack->isScrolling(); }, 5'000));
    d.view.reset();
    d.view = std::make_unique<WorkspaceView>(d.workspaceAreas(), *d.h.prefs, &d.actions);
    d.view->resize(1200, 800);
    d.view->show();
    d.settle();
    ASSERT_NE(d.view->stack(), nullptr);
    d.view->stack()->finishAnimation();
    EXPECT_TRUE(shows(d.view->stack(), 2));
}

TEST(WorkspaceView, DraggingTheDividerStopsDrawingAtTheLimits) {
    DeckHarness d(1000 + kRail);
    d.ws().split(d.ws().cards()[1]->id());
    d.settle();
    SplitColumns* split = d.view->splitColumns();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->leftWidth(), 540);
    split->dragMoved(100, 500);  // far past the right limit
    EXPECT_DOUBLE_EQ(split->fraction(), 0.94);
    EXPECT_EQ(split->leftWidth(), 680);
    split->dragMoved(100, 420);  // back, still past the limit: the divider stays
    EXPECT_EQ(split->leftWidth(), 680);
    split->dragMoved(100, 200);
    EXPECT_EQ(split->leftWidth(), 640);
    split->dragEnded();
    split->dragMoved(100, 110);  // a new drag starts from the drawn width
    EXPECT_EQ(split->leftWidth(), 650);
    QTest::mouseDClick(split->divider(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(split->fraction(), ColumnPlan::kInitialFraction);
    d.settle();
    // The split card keeps its margins: 6 at the top, 14 at the bottom and right in the stack.
    ASSERT_NE(d.view->splitView(), nullptr);
    const QRect inSlot = d.view->splitView()->geometry();
    EXPECT_EQ(inSlot.top(), 6);
    EXPECT_EQ(d.view->splitView()->parentWidget()->height() - inSlot.bottom() - 1, 14);
}

TEST(WorkspaceView, PressesAndEscapeMoveTheActiveCard) {
    DeckHarness d;
    d.ws().setFocusMode(false);
    d.settle();
    const Uuid first = d.ws().cards()[0]->id();
    CardView* card = d.view->stackView(first);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->content()->focusProxy() ? card->content()->focusProxy() : card->content(), Qt::LeftButton);
    d.settle();
    EXPECT_EQ(d.ws().activeId(), first);
    EXPECT_EQ(d.ws().focusedId(), first);

    // Escape in a field editor is the field's.
    auto* field = new QLineEdit(card->content());
    field->show();
    field->setFocus();
    d.settle();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(d.ws().activeId(), first);
    delete field;

    // Escape with a modifier is not handled; without one it clears the active card.
    QWidget* button = card->flagButton();
    button->setFocus();
    d.settle();
    ASSERT_TRUE(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(d.ws().activeId(), first);
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_EQ(d.ws().activeId(), std::nullopt);
    EXPECT_FALSE(button->hasFocus());

    // A press in the card activates it again; a press beside every card clears it.
    QTest::mouseClick(card->header(), Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(d.ws().activeId(), first);
    QWidget* page = card->parentWidget();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(d.ws().activeId(), std::nullopt);
}

TEST(WorkspaceView, TheEmptyAreaChoosesBetweenWelcomeAndEmptyWorkspace) {
    DeckHarness d(1200, 800, 0);
    ASSERT_NE(d.view->emptyArea(), nullptr);
    EXPECT_TRUE(d.view->emptyArea()->showsWelcome());  // a project without anything yet
    EXPECT_NE(d.view->findChild<QWidget*>(QStringLiteral("setupSteps")), nullptr);
    d.shoot(QStringLiteral("welcome-steps"));

    d.giveSources();
    ASSERT_NE(d.view->emptyArea(), nullptr);
    EXPECT_FALSE(d.view->emptyArea()->showsWelcome());
    auto* hint = d.view->findChild<QLabel*>(QStringLiteral("emptyHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().startsWith(QStringLiteral("Press Ctrl+K to open a table (@) or a branch (:)")));
    EXPECT_EQ(d.view->findChild<QWidget*>(QStringLiteral("reopenClosed")), nullptr);
    d.shoot(QStringLiteral("empty"));
}

}  // namespace
}  // namespace tolvan::ui::testing

namespace tolvan::ui::testing {
namespace {

// For a person to look at: the stack, one focused card, the split column,
// and "What Next"; nothing compares them.
TEST(WorkspaceView, LayoutScreenshots) {
    DeckHarness d(1300, 820);
    CardBody sql;
    sql.value = CardBody::Sql{"pg", "select id, total\n  from orders\n where total > 100"};
    d.add(3, sql);
    CardBody file;
    file.value = CardBody::File{"shop", "src/orders/checkout.ts"};
    Card child;
    child.id = deckCardId(4);
    child.body = file;
    child.origin = Provenance{deckCardId(3), "orders"};
    d.ws().insert(d.cardFactory().makeWorkspaceCard(child), deckCardId(3));
    d.ws().card(deckCardId(3))->setFlagged(true);
    d.ws().setActive(deckCardId(3));
    d.settle();
    d.shoot(QStringLiteral("stack"));
    d.ws().split(deckCardId(4), deckCardId(3));
    d.settle();
    d.shoot(QStringLiteral("stack-split"));
    d.ws().setFocusMode(true);
    d.settle();
    d.shoot(QStringLiteral("focus-split"));
    d.ws().setSplitId(std::nullopt);
    d.settle();
    d.shoot(QStringLiteral("focus"));
    ASSERT_NE(d.view->focusedView(), nullptr);
}

TEST(WorkspaceView, WhatNextScreenshot) {
    DeckHarness d(1200, 800, 0);
    GitRepo repo;
    repo.id = "shop";
    repo.name = "shop";
    d.projectList().setAllRepos({repo});
    d.h.box->projects[0] = Project::make("shop", "Shop", {"shop"}, {}, {});
    d.h.run(d.projectList().loadProjects());
    d.settle();
    ASSERT_NE(d.view->emptyArea(), nullptr);
    EXPECT_TRUE(d.view->emptyArea()->showsWelcome());
    EXPECT_NE(d.view->findChild<QWidget*>(QStringLiteral("whatNext")), nullptr);
    d.shoot(QStringLiteral("welcome-next"));
}

}  // namespace
}  // namespace tolvan::ui::testing
