/*
 * Drives the panel from outside. say and show fill the choice, set or clear the callback, then
 * place the window and install the application-wide filter. Keys come back through eventFilter and
 * row clicks through the panel's callback; both pick a row by way of choose, which closes before
 * it calls back. close stops the timer, removes the filter and hides the window, which is kept for
 * the next use.
 */
#include "TolvanUI/views/definitions/DefinitionPicker.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "TolvanUI/models/definitions/DefinitionChoice.h"
#include "TolvanUI/views/definitions/DefinitionPickerPanel.h"

namespace tolvan::ui {

DefinitionPicker::DefinitionPicker(QObject* parent)
    : QObject(parent), choice_(new DefinitionChoice(this)), hideTimer_(new QTimer(this)) {
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(DefinitionChoice::kMessageHideMs);
    connect(hideTimer_, &QTimer::timeout, this, &DefinitionPicker::close);
}

DefinitionPicker::~DefinitionPicker() {
    // The panel has no parent, so it is deleted by hand. This happens before QObject's destructor
    // frees choice_, which the panel holds by reference.
    watch(false);
    delete panel_.data();
}

QWidget* DefinitionPicker::panel() const {
    if (!panel_) {
        auto* self = const_cast<DefinitionPicker*>(this);
        // The guarded pointer turns a late row click into nothing once the picker is gone.
        panel_ = new DefinitionPickerPanel(*choice_, [self = QPointer<DefinitionPicker>(self)](int row) {
            if (self) self->choose(row);
        });
    }
    return panel_;
}

bool DefinitionPicker::isShown() const { return panel_ && panel_->isVisible(); }

void DefinitionPicker::say(const QString& message, const QRect& anchor) {
    choice_->showMessage(message);
    // A message has no answers; with no callback, choose can do no more than close.
    pick_ = nullptr;
    QFont font;
    font.setPixelSize(12);
    // Measured in the same 12-pixel default font the panel paints the message with, so the width
    // fits the text.
    place(DefinitionChoice::messageSize(QFontMetrics(font).horizontalAdvance(message)), anchor);
    watch(true);
    // Must come after place, which stops the timer.
    hideTimer_->start();
}

void DefinitionPicker::show(const QString& name, std::vector<SymbolHit> hits, Pick pick, const QRect& anchor) {
    // Counted first, because the move below may leave hits empty.
    const auto count = hits.size();
    choice_->showHits(name, std::move(hits));
    pick_ = std::move(pick);
    place(DefinitionChoice::listSize(count), anchor);
    watch(true);
}

// An anchor at left 100, top 200, 16 high has its bottom() at 215, so the panel goes to x 74, y
// 219. If it is 100 high and the screen ends at 300, 319 is too far down and y becomes 200 - 3 -
// 100 = 97. The right edge is clamped last, so it wins when the panel is wider than the screen.
QPoint DefinitionPicker::origin(const QRect& anchor, const QSize& size, const QRect& screen) {
    int x = anchor.left() - 26;
    int y = anchor.bottom() + 1 + 3;  // just under the word (screen y grows downwards)
    if (y + size.height() > screen.bottom() + 1) y = anchor.top() - 3 - size.height();  // above it
    x = std::max(x, screen.left() + 4);
    x = std::min(x, screen.right() + 1 - size.width() - 4);
    return {x, y};
}

void DefinitionPicker::place(const QSize& size, const QRect& anchor) {
    hideTimer_->stop();
    QWidget* window = panel();
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(-100000, -100000, 200000, 200000);
    const QPoint at = origin(anchor, size, area);
    // The window is larger than the visible slab by the shadow margins; shifting it up and left by
    // them puts the slab itself at the computed point.
    window->setGeometry(at.x() - DefinitionPickerPanel::kMarginSide, at.y() - DefinitionPickerPanel::kMarginTop,
                        size.width() + 2 * DefinitionPickerPanel::kMarginSide,
                        size.height() + DefinitionPickerPanel::kMarginTop + DefinitionPickerPanel::kMarginBottom);
    window->show();
    window->raise();
    window->update();
}

void DefinitionPicker::close() {
    hideTimer_->stop();
    watch(false);
    if (panel_ && panel_->isVisible()) panel_->hide();
}

void DefinitionPicker::choose(int row) {
    const auto& hits = choice_->hits();
    if (row < 0 || row >= int(hits.size()) || !pick_) {
        close();
        return;
    }
    // Both are copied before the call, since the callback may open the picker again and so replace
    // the hits and pick_.
    const SymbolHit hit = hits[std::size_t(row)];
    const Pick pick = pick_;
    close();
    pick(hit);
}

void DefinitionPicker::watch(bool on) {
    // Keeps the filter installed at most once, and does nothing when the application object is
    // already gone.
    if (on == watching_ || !qApp) return;
    watching_ = on;
    if (on) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
}

bool DefinitionPicker::eventFilter(QObject* watched, QEvent* event) {
    if (!isShown()) return false;
    if (event->type() == QEvent::KeyPress) {
        // Key events reach the filter once per widget up the chain; judge
        // only the one sent to the window's focus target.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget != QApplication::focusWidget()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool active = choice_->isActive();
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Without an active list, Enter and the arrows leave the switch, close the panel
                // and go on to the text.
                if (!active) break;
                choose(choice_->selected());
                return true;
            case Qt::Key_Down:
                if (!active) break;
                choice_->moveSelection(1);
                return true;
            case Qt::Key_Up:
                if (!active) break;
                choice_->moveSelection(-1);
                return true;
            case Qt::Key_Escape: close(); return true;
            case Qt::Key_Control:
            case Qt::Key_Shift:
            case Qt::Key_Alt:
            case Qt::Key_Meta: return false;  // a modifier alone is no key yet
            default: break;
        }
        close();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A press inside the panel is left to its own handler. Outside, the panel closes but the
        // press still reaches its target, as the filter returns false.
        if (widget && widget->window() != panel_.data()) close();
    }
    return false;
}

}  // namespace tolvan::ui
