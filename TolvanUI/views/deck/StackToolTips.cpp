/*
 * Installs one filter on the application object and drops tool-tip requests for widgets in a
 * scrolling stack.
 */
#include "TolvanUI/views/deck/StackToolTips.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "TolvanUI/views/deck/CardStack.h"

namespace tolvan::ui {
namespace {

StackToolTips* gToolTipHold = nullptr;

}  // namespace

void StackToolTips::install() {
    // Without an application object this does nothing, and a later call can still install the
    // filter.
    if (gToolTipHold || !qApp) return;
    gToolTipHold = new StackToolTips(qApp);
    qApp->installEventFilter(gToolTipHold);
}

bool StackToolTips::isInstalled() { return gToolTipHold != nullptr; }

bool StackToolTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    const CardStack* stack = widget ? CardStack::stackOf(widget) : nullptr;
    // Returning true ends the event's delivery; widgets outside a stack pass through.
    return stack && stack->isScrolling();
}

}  // namespace tolvan::ui
