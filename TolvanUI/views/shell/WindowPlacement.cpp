#include "TolvanUI/views/shell/WindowPlacement.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tolvan::ui {
namespace {

// Moves `rect` the least so that it lies inside `area`; a rect larger than
// the area keeps its top left corner in it, where the title bar is.
QRect keptInside(QRect rect, const QRect& area) {
    if (area.isEmpty()) return rect;
    rect.moveLeft(std::max(area.left(), std::min(rect.left(), area.right() - rect.width() + 1)));
    rect.moveTop(std::max(area.top(), std::min(rect.top(), area.bottom() - rect.height() + 1)));
    return rect;
}

QScreen* fallbackScreen() {
    if (const QWidget* active = QApplication::activeWindow())
        if (QScreen* screen = active->screen()) return screen;
    return QGuiApplication::primaryScreen();
}

}  // namespace

QRect WindowPlacement::centred(QSize size, const QWidget* asker) {
    QRect placed(QPoint(0, 0), size);
    const QWidget* over = asker ? asker->window() : nullptr;
    if (over && over->isVisible()) {
        placed.moveCenter(over->geometry().center());
        QScreen* screen = over->screen();
        return screen ? keptInside(placed, screen->availableGeometry()) : placed;
    }
    QScreen* screen = fallbackScreen();
    if (!screen) return placed;
    placed.moveCenter(screen->availableGeometry().center());
    return keptInside(placed, screen->availableGeometry());
}

void WindowPlacement::present(QWidget* window, const QWidget* asker) {
    if (!window->isVisible()) {
        // A window that was never sized takes its layout's size when shown;
        // take it now, so the centring uses the size it will have.
        if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
        window->setGeometry(centred(window->size(), asker));
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace tolvan::ui
