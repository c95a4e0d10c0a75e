/*
 * Posts the resumption to the application object's thread; the coroutine must still exist when it
 * runs.
 */
#include "TolvanUI/models/runtime/Wakeup.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tolvan::ui::detail {

void resumeQueued(std::coroutine_handle<> handle) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}

}  // namespace tolvan::ui::detail
