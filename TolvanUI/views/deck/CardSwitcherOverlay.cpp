/*
 * Lays a layer over the whole window and shows it when sync finds the model open and the palette
 * closed. Model changes and setPaletteOpen both lead to sync, which places the layer before
 * showing it. An event filter on the window places it again on a resize.
 */
#include "TolvanUI/views/deck/CardSwitcherOverlay.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "TolvanUI/models/deck/CardSwitcher.h"
#include "TolvanUI/views/deck/ActiveCard.h"
#include "TolvanUI/views/deck/CardSwitcherPanel.h"

namespace tolvan::ui {

CardSwitcherOverlay::CardSwitcherOverlay(CardSwitcher& model, QWidget* window) : QWidget(window), model_(model) {
    ActiveCard::markOverlay(this);
    panel_ = new CardSwitcherPanel(model_, this);
    window->installEventFilter(this);
    connect(&model_, &CardSwitcher::selectionChanged, this, &CardSwitcherOverlay::sync);
    hide();
    sync();
}

void CardSwitcherOverlay::setPaletteOpen(bool open) {
    if (paletteOpen_ == open) return;
    paletteOpen_ = open;
    sync();
}

void CardSwitcherOverlay::sync() {
    const bool open = model_.isOpen() && !paletteOpen_;
    if (open == isVisible()) return;
    if (open) {
        place();
        show();
        raise();
    } else {
        // Hand the key focus back to the window, as the panel leaves.
        const bool hadFocus = panel_->hasFocus();
        // The focus was read first, because hiding can take it from the panel.
        hide();
        if (hadFocus && parentWidget()) parentWidget()->setFocus(Qt::OtherFocusReason);
    }
}

void CardSwitcherOverlay::place() {
    if (!parentWidget()) return;
    setGeometry(parentWidget()->rect());
    panel_->adjustSize();
    // A panel 560 wide in a window of 1200 gets x = 320.
    panel_->move((width() - panel_->width()) / 2, 70);
}

bool CardSwitcherOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    return QWidget::eventFilter(watched, event);
}

void CardSwitcherOverlay::mousePressEvent(QMouseEvent* event) {
    // A press that the panel lets through also arrives here, and it must not close the switcher.
    if (!panel_->geometry().contains(event->position().toPoint())) model_.close();
}

void CardSwitcherOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 31));
}

}  // namespace tolvan::ui
