#include "Tolvanbox/FirstPaintReport.h"

#include <cstdio>

#include <QEvent>
#include <QWidget>

namespace tolvan::ui {

void FirstPaintReport::watch(QWidget* window) {
    if (!qEnvironmentVariableIsSet(kVariable)) return;
    new FirstPaintReport(window);
}

void FirstPaintReport::loadsEnded() {
    static bool said = false;
    if (said || !qEnvironmentVariableIsSet(kVariable)) return;
    said = true;
    std::fputs(kLoadedLine, stdout);
    std::fflush(stdout);
}

FirstPaintReport::FirstPaintReport(QWidget* window) : QObject(window) { window->installEventFilter(this); }

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event) {
    // A paint of a visible window means its pixels reached the back store;
    // the line goes out right after the painting, not before it.
    if (event->type() == QEvent::Paint && static_cast<QWidget*>(watched)->isVisible()) {
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                std::fputs(kLine, stdout);
                std::fflush(stdout);
                deleteLater();
            },
            Qt::QueuedConnection);
    }
    return false;
}

}  // namespace tolvan::ui
