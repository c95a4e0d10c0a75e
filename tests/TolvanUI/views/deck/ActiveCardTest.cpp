#include "TolvanUI/views/deck/ActiveCard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "TolvanUI/models/deck/WorkspaceDeck.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/deck/CardCell.h"
#include "tests/TolvanUI/views/deck/DeckFixture.h"

namespace tolvan::ui {
namespace {

using testing::DeckWindow;

TEST(ActiveCard, ClicksActivateOrClearExceptOnOverlays) {
    DeckWindow deck(2);
    QWidget* card0 = deck.stack->host(deck.id(0))->cardView();

    QTest::mouseClick(deck.inner(0)->viewport(), Qt::LeftButton, {}, {20, 20});
    EXPECT_EQ(deck.host.active, deck.id(0));
    EXPECT_EQ(deck.host.log.front(), "inPlace");

    // The 6 pixels below a card belong to no card.
    CardCell* cell = deck.stack->host(deck.id(0));
    QTest::mouseClick(cell, Qt::LeftButton, {}, {100, cell->height() - 2});
    EXPECT_EQ(deck.host.active, std::nullopt);

    auto* overlay = new QLabel(QStringLiteral("panel"), &deck.window);
    overlay->setGeometry(0, 0, 680, 640);
    ActiveCard::markOverlay(overlay);
    overlay->show();
    overlay->raise();
    const auto logged = deck.host.log.size();
    QTest::mouseClick(overlay, Qt::LeftButton, {}, card0->mapTo(&deck.window, QPoint(20, 20)));
    EXPECT_EQ(deck.host.log.size(), logged);
}

TEST(ActiveCard, InnermostMarkerWins) {
    QWidget window;
    window.resize(400, 400);
    auto* outer = new QWidget(&window);
    outer->setGeometry(0, 0, 400, 400);
    auto* inner = new QWidget(outer);
    inner->setGeometry(50, 50, 100, 100);
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    ActiveCard::markCard(outer, a);
    ActiveCard::markCard(inner, b);
    window.show();
    EXPECT_EQ(ActiveCard::hitAt(&window, {60, 60}).card, b);
    EXPECT_EQ(ActiveCard::hitAt(&window, {300, 300}).card, a);
    EXPECT_EQ(ActiveCard::cardOf(inner), b);
    inner->hide();
    EXPECT_EQ(ActiveCard::cardOf(inner), std::nullopt);  // nothing of it is visible
}

TEST(ActiveCard, AFramelessEditorBelongsToTheCardThatHoldsIt) {
    QWidget window;
    window.resize(400, 400);
    auto* card = new QWidget(&window);
    card->setGeometry(0, 0, 400, 400);
    auto* editor = new QPlainTextEdit(card);
    editor->setFrameShape(QFrame::NoFrame);  // all viewport: no visible region of its own
    editor->setGeometry(0, 0, 400, 400);
    const Uuid id = Uuid::random();
    ActiveCard::markCard(card, id);
    window.show();
    EXPECT_EQ(ActiveCard::cardOf(editor), id);

    auto* panel = new QWidget(&window);
    ActiveCard::markOverlay(panel);
    auto* field = new QLineEdit(panel);
    panel->show();
    EXPECT_EQ(ActiveCard::cardOf(field), std::nullopt);  // overlays hold no card
}

TEST(ActiveCard, KeyFocusMovingIntoACardActivatesIt) {
    DeckWindow deck(2);
    deck.window.activateWindow();
    deck.inner(1)->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return deck.host.active == deck.id(1); }));
    EXPECT_EQ(deck.host.log.back(), "setActive");
}

TEST(ActiveCard, EscapeClearsTheActiveCardUnlessAFieldTakesIt) {
    DeckWindow deck(2);
    auto* field = new QLineEdit(deck.stack->host(deck.id(0))->cardView());
    field->show();

    deck.host.active = deck.id(0);
    deck.inner(0)->setFocus();
    QTest::keyClick(deck.inner(0), Qt::Key_Escape);
    EXPECT_EQ(deck.host.active, std::nullopt);
    EXPECT_FALSE(deck.inner(0)->hasFocus());

    deck.host.active = deck.id(0);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(deck.host.active, deck.id(0));

    // A view that marks itself (the grid's multi-line cell editor) keeps Escape too.
    auto* box = new QPlainTextEdit(deck.stack->host(deck.id(0))->cardView());
    box->setProperty("takesEscape", true);
    box->show();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(deck.host.active, deck.id(0));

    deck.inner(0)->setFocus();
    QTest::keyClick(deck.inner(0), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(deck.host.active, deck.id(0));
}

// Escape takes the keys from the cards; a card command pressed next goes to
// the card the keys were in, other keys and keys typed into a view outside
// the cards wake nothing.
TEST(ActiveCard, ACardCommandAfterEscapeReachesTheCardTheKeysWereIn) {
    DeckWindow deck(2);
    deck.host.focused = deck.id(1);
    deck.host.active = deck.id(1);
    deck.inner(1)->setFocus();
    QTest::keyClick(deck.inner(1), Qt::Key_Escape);
    ASSERT_EQ(deck.host.active, std::nullopt);

    QTest::keyClick(&deck.window, Qt::Key_A);
    EXPECT_EQ(deck.host.active, std::nullopt) << "a letter is no card command";
    auto* outside = new QLineEdit(&deck.window);
    outside->show();
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(deck.host.active, std::nullopt) << "a field outside the cards has the keys";
    delete outside;
    QTest::keyClick(&deck.window, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(deck.host.active, deck.id(1));
    EXPECT_EQ(deck.host.log.back(), "setActive");
}

TEST(ActiveCard, ANewActiveCardTakesTheFocusFromOtherCards) {
    DeckWindow deck(2);
    deck.inner(0)->setFocus();
    ASSERT_TRUE(deck.inner(0)->hasFocus());
    ActiveCard::instance().activeDidChange(deck.host, deck.id(0));
    EXPECT_TRUE(deck.inner(0)->hasFocus());
    ActiveCard::instance().activeDidChange(deck.host, deck.id(1));
    EXPECT_FALSE(deck.inner(0)->hasFocus());
}

TEST(ActiveCard, AWatchedWorkspaceMovesTheActiveCardAndTheFocus) {
    DeckWindow deck(2);
    Workspace workspace;
    workspace.setCards(deck.input.cards);
    WorkspaceDeck host(workspace);
    ActiveCard::instance().watchWorkspace(&deck.window, workspace, host);

    QTest::mouseClick(deck.inner(1)->viewport(), Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(workspace.activeId(), deck.id(1));
    deck.inner(0)->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return workspace.activeId() == deck.id(0); }));
    workspace.setActiveId(deck.id(1));
    EXPECT_FALSE(deck.inner(0)->hasFocus());
}

// A card that leaves the stack for the split column has its place there
// taken down while its view has the keys: the keys go into no other card,
// so the window keeps the card active rather than the one below it.
TEST(ActiveCard, ACardTakenOutOfTheStackLeavesTheKeysToNoOtherCard) {
    DeckWindow deck(3);
    QTest::mouseClick(deck.inner(1)->viewport(), Qt::LeftButton, {}, {10, 10});
    ASSERT_EQ(deck.host.active, deck.id(1));
    ASSERT_TRUE(deck.inner(1)->hasFocus());
    StackInput rest = deck.input;
    rest.cards.erase(rest.cards.begin() + 1);
    rest.heights.erase(rest.heights.begin() + 1);
    deck.stack->setInput(rest);
    EXPECT_EQ(ActiveCard::cardOf(QApplication::focusWidget()), std::nullopt);
    // The window's turn after the focus moved, when it follows the keys.
    QCoreApplication::processEvents();
    EXPECT_EQ(deck.host.active, deck.id(1));
}

}  // namespace
}  // namespace tolvan::ui
