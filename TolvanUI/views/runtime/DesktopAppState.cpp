/*
 * Reduces Qt's application state to a cached yes or no and signals only when that answer flips.
 */
#include "TolvanUI/views/runtime/DesktopAppState.h"

#include <QGuiApplication>

namespace tolvan::ui {

DesktopAppState::DesktopAppState(QObject* parent)
    : AppState(parent), active_(QGuiApplication::applicationState() == Qt::ApplicationActive) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &DesktopAppState::update);
}

void DesktopAppState::update(Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    // Going from inactive to hidden, for example, emits nothing, as neither state is active.
    if (active == active_) return;
    active_ = active;
    if (active) Q_EMIT activated();
    else Q_EMIT deactivated();
}

}  // namespace tolvan::ui
