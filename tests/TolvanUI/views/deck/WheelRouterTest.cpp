#include "TolvanUI/views/deck/WheelRouter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include "TolvanUI/views/deck/CardCell.h"
#include "TolvanUI/views/deck/StackToolTips.h"
#include "tests/TolvanUI/views/deck/DeckFixture.h"

namespace tolvan::ui {
namespace {

using testing::DeckWindow;

// One phase-less wheel tick (a mouse wheel on X11) at a point of `widget`,
// delivered to the widget under it as Qt would.
void wheelInWindow(QWidget* window, QPoint inWindow, int angleY, quint64 timestamp) {
    QWidget* receiver = window->childAt(inWindow);
    if (!receiver) receiver = window;
    const QPointF local = receiver->mapFrom(window, QPointF(inWindow));
    QWheelEvent event(local, receiver->mapToGlobal(local), QPoint(), QPoint(0, angleY), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(receiver, &event);
}

void wheelAt(QWidget* widget, QPoint at, int angleY, quint64 timestamp) {
    wheelInWindow(widget->window(), widget->mapTo(widget->window(), at), angleY, timestamp);
}

struct Positions {
    int stack;
    int inner;
};

Positions positions(const DeckWindow& deck, int card) {
    return {deck.stack->verticalScrollBar()->value(), deck.inner(card)->verticalScrollBar()->value()};
}

TEST(WheelRouter, ActiveCardScrollsInsideUntilItsEndThenTheStackMoves) {
    enum class Moves { Stack, Inner, Neither };
    const struct {
        const char* name;
        bool active;
        bool innerAtEnd;
        bool overlay;
        Moves expected;
    } cases[] = {
        {"card not active: the stack", false, false, false, Moves::Stack},
        {"active card with room: its editor", true, false, false, Moves::Inner},
        {"active card at its end: the stack", true, true, false, Moves::Stack},
        {"overlay above: never the stack", false, false, true, Moves::Neither},
    };
    quint64 clock = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeckWindow deck(6);
        WheelRouter::instance().forgetWheel();
        QPlainTextEdit* inner = deck.inner(0);
        ASSERT_NE(inner, nullptr);
        if (c.active) deck.host.active = deck.id(0);
        if (c.innerAtEnd) inner->verticalScrollBar()->setValue(inner->verticalScrollBar()->maximum());
        QLabel* overlay = nullptr;
        if (c.overlay) {
            overlay = new QLabel(QStringLiteral("panel"), &deck.window);
            overlay->setGeometry(0, 0, 680, 640);
            ActiveCard::markOverlay(overlay);
            overlay->show();
            overlay->raise();
        }
        const Positions before = positions(deck, 0);
        wheelAt(inner->viewport(), inner->viewport()->rect().center(), -120, clock += 1000);
        const Positions after = positions(deck, 0);
        EXPECT_EQ(after.stack != before.stack, c.expected == Moves::Stack);
        EXPECT_EQ(after.inner != before.inner, c.expected == Moves::Inner);
    }
}

TEST(WheelRouter, TicksAtTheSameSpotFollowThePreviousTarget) {
    DeckWindow deck(6);
    WheelRouter::instance().forgetWheel();
    deck.host.active = deck.id(0);
    QPlainTextEdit* inner = deck.inner(0);
    const QScrollBar* innerBar = inner->verticalScrollBar();
    // Leave the editor one tick short of its end: the first tick goes inside.
    inner->verticalScrollBar()->setValue(innerBar->maximum() - 1);
    // The same spot of the window throughout, whatever moves under it.
    const QPoint at = inner->viewport()->mapTo(&deck.window, inner->viewport()->rect().center());
    wheelInWindow(&deck.window, at, -120, 5000);
    ASSERT_EQ(innerBar->value(), innerBar->maximum());
    const int stackBefore = deck.stack->verticalScrollBar()->value();
    // Within 0.3 s the memory would send it inside again, but the editor
    // cannot move further, so the tick is routed afresh and moves the stack.
    wheelInWindow(&deck.window, at, -120, 5100);
    EXPECT_GT(deck.stack->verticalScrollBar()->value(), stackBefore);
    // Scrolling back up within the memory stays with the stack, its last target.
    const int stackNow = deck.stack->verticalScrollBar()->value();
    wheelInWindow(&deck.window, at, 120, 5200);
    EXPECT_LT(deck.stack->verticalScrollBar()->value(), stackNow);
    EXPECT_EQ(innerBar->value(), innerBar->maximum());
}

void phasedAt(QWidget* window, QPoint inWindow, int angleY, Qt::ScrollPhase phase, quint64 timestamp) {
    QWidget* receiver = window->childAt(inWindow);
    if (!receiver) receiver = window;
    const QPointF local = receiver->mapFrom(window, QPointF(inWindow));
    QWheelEvent event(local, receiver->mapToGlobal(local), QPoint(0, angleY / 8), QPoint(0, angleY), Qt::NoButton,
                      Qt::NoModifier, phase, false);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(receiver, &event);
}

// A touchpad gesture is decided at its first moving event and then stays
// with that view, even once the view reaches its end mid-gesture.
TEST(WheelRouter, APhasedGestureStaysWithTheViewItChose) {
    DeckWindow deck(6);
    WheelRouter::instance().forgetWheel();
    deck.host.active = deck.id(0);
    QPlainTextEdit* inner = deck.inner(0);
    QScrollBar* innerBar = inner->verticalScrollBar();
    innerBar->setValue(innerBar->maximum() - 2);
    const QPoint at = inner->viewport()->mapTo(&deck.window, inner->viewport()->rect().center());
    const int stackBefore = deck.stack->verticalScrollBar()->value();

    phasedAt(&deck.window, at, 0, Qt::ScrollBegin, 100);  // held until the first movement
    for (int i = 0; i < 5; ++i) phasedAt(&deck.window, at, -120, Qt::ScrollUpdate, 110 + i);
    EXPECT_EQ(innerBar->value(), innerBar->maximum());
    EXPECT_EQ(deck.stack->verticalScrollBar()->value(), stackBefore);
    phasedAt(&deck.window, at, 0, Qt::ScrollEnd, 120);

    // The next gesture starts afresh: the editor is at its end, so the stack moves.
    phasedAt(&deck.window, at, 0, Qt::ScrollBegin, 200);
    phasedAt(&deck.window, at, -120, Qt::ScrollUpdate, 210);
    EXPECT_GT(deck.stack->verticalScrollBar()->value(), stackBefore);
}

TEST(WheelRouter, WindowsWithoutAWorkspaceAreLeftAlone) {
    QWidget window;
    window.resize(300, 300);
    auto* text = new QPlainTextEdit(&window);
    text->setGeometry(0, 0, 300, 300);
    text->setPlainText(QString(300, u'\n'));
    window.show();
    wheelAt(text->viewport(), {50, 50}, -120, 90000);
    EXPECT_GT(text->verticalScrollBar()->value(), 0);  // Qt's own delivery
}

// The sidebar beside the stack: a list as tall as its rows inside a column
// that scrolls. The wheel over the list moves the column, as a wheel from the
// window system travels up the widgets.
TEST(WheelRouter, OutsideTheStackTheWheelGoesUpToTheViewThatCanScroll) {
    DeckWindow deck(6);
    WheelRouter::instance().forgetWheel();
    auto* column = new QScrollArea(&deck.window);
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    auto* list = new QListView(content);
    auto* items = new QStringListModel(QStringList(40, QStringLiteral("file.py")), list);
    list->setModel(items);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFixedHeight(list->sizeHintForRow(0) * items->rowCount() + 2 * list->frameWidth());
    rows->addWidget(list);
    column->setWidget(content);
    column->setWidgetResizable(true);
    deck.window.layout()->addWidget(column);
    column->setFixedHeight(200);
    QApplication::processEvents();
    QScrollBar* bar = column->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QPoint at = list->viewport()->rect().center();
    QWheelEvent down(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    down.setTimestamp(70000);
    // sendEvent() would mark it as the program's own, which never travels up.
    QSpontaneKeyEvent::setSpontaneous(&down);
    qApp->notify(list->viewport(), &down);
    EXPECT_GT(bar->value(), 0);
}

class ToolTipCounter : public QWidget {
public:
    using QWidget::QWidget;
    int seen = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) ++seen;
        return QWidget::event(e);
    }
};

TEST(StackToolTips, HeldWhileTheStackScrollsOnly) {
    ToolTipCounter* inside = nullptr;
    DeckWindow deck(6, 300, [&inside](WorkspaceCard&, QWidget* parent) -> QWidget* {
        auto* w = new ToolTipCounter(parent);
        if (!inside) inside = w;
        return w;
    });
    ASSERT_TRUE(StackToolTips::isInstalled());
    ASSERT_NE(inside, nullptr);
    QHelpEvent idle(QEvent::ToolTip, {5, 5}, inside->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(inside, &idle);
    EXPECT_EQ(inside->seen, 1);

    deck.stack->verticalScrollBar()->setValue(50);
    ASSERT_TRUE(deck.stack->isScrolling());
    QHelpEvent scrolling(QEvent::ToolTip, {5, 5}, inside->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(inside, &scrolling);
    EXPECT_EQ(inside->seen, 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !deck.stack->isScrolling(); }));
    QHelpEvent settled(QEvent::ToolTip, {5, 5}, inside->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(inside, &settled);
    EXPECT_EQ(inside->seen, 2);
}

}  // namespace
}  // namespace tolvan::ui
