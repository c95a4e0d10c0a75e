/*
 * Checks where a new window goes: centred over the window that asks for it, pushed back inside the
 * screen, or centred on the screen when no asker is visible. Positions are offsets from the
 * primary screen's available area, whose origin need not be 0,0. Two tests read the rectangle that
 * is computed, and the last follows a real window through opening, asking again and reopening.
 */
#include "TolvanUI/views/shell/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace tolvan::ui {
namespace {

QRect placementScreenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A shown window standing where the user left it.
class AskingWindow {
public:
    explicit AskingWindow(QRect geometry) {
        window_.setGeometry(geometry);
        window_.show();
        child_.setParent(&window_);
    }
    QWidget& window() { return window_; }
    QWidget& child() { return child_; }

private:
    QWidget window_;
    // Declared after window_ so that it is destroyed first and leaves its parent; in the other
    // order window_ would delete a member as its child.
    QWidget child_;
};

TEST(WindowPlacement, OpensCentredOverTheAskingWindowInsideItsScreen) {
    const QRect area = placementScreenArea();
    // The rows need this room: the larger asker alone reaches 560 across and 450 down.
    ASSERT_GE(area.width(), 640);
    ASSERT_GE(area.height(), 480);
    const struct Case {
        const char* name;
        QRect asker;
        QSize size;
        bool keptCentred;
    } cases[] = {
        {"larger asker", QRect(area.left() + 60, area.top() + 50, 500, 400), QSize(300, 200), true},
        {"smaller asker", QRect(area.left() + 200, area.top() + 150, 200, 100), QSize(400, 300), true},
        // Centring would push it over the left and top edges.
        {"asker in the corner", QRect(area.left(), area.top(), 100, 80), QSize(400, 300), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AskingWindow asker(c.asker);
        const QRect placed = WindowPlacement::centred(c.size, &asker.child());  // any widget of it
        EXPECT_EQ(placed.size(), c.size);
        EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y();
        // In the corner row, centring 400 by 300 over 100 by 80 would start 150 left of the area
        // and 110 above it, so the area's own corner is expected.
        if (c.keptCentred) EXPECT_EQ(placed.center(), asker.window().geometry().center());
        else EXPECT_EQ(placed.topLeft(), area.topLeft());
    }
}

TEST(WindowPlacement, WithoutAShownAskerOpensCentredOnTheScreen) {
    const QRect area = placementScreenArea();
    AskingWindow hidden(QRect(area.left() + 10, area.top() + 10, 200, 100));
    hidden.window().hide();
    // The hidden window still has a geometry, away from the centre, which must not be used.
    for (const QWidget* asker : {static_cast<const QWidget*>(nullptr), static_cast<const QWidget*>(&hidden.window())}) {
        SCOPED_TRACE(asker ? "hidden asker" : "no asker");
        const QRect placed = WindowPlacement::centred(QSize(300, 200), asker);
        EXPECT_EQ(placed.center(), area.center());
    }
}

TEST(WindowPlacement, PresentPlacesAWindowOnlyWhenItOpens) {
    const QRect area = placementScreenArea();
    AskingWindow asker(QRect(area.left() + 60, area.top() + 50, 500, 400));
    QWidget window(nullptr, Qt::Window);
    window.resize(240, 160);
    WindowPlacement::present(&window, &asker.window());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.geometry().center(), asker.window().geometry().center());
    EXPECT_EQ(window.size(), QSize(240, 160));

    // Open already: it stays where it is when asked for again.
    window.move(area.topLeft() + QPoint(5, 7));
    // Read back instead of assumed, so the comparison holds wherever the move really put it.
    const QRect moved = window.geometry();
    WindowPlacement::present(&window, &asker.window());
    EXPECT_EQ(window.geometry(), moved);

    // Closed and opened again: centred again.
    window.hide();
    WindowPlacement::present(&window, &asker.window());
    EXPECT_EQ(window.geometry().center(), asker.window().geometry().center());
}

}  // namespace
}  // namespace tolvan::ui
