#pragma once
// The one way a model stores an observed field: an equal value notifies
// nobody, a different one is stored and then announced. GUI thread only.

#include <utility>

#include <QCoreApplication>
#include <QThread>

namespace tolvan::ui {

template <class Owner, class T, class U>
bool setIfChanged(Owner* owner, T& field, U&& value, void (Owner::*changed)()) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (field == value) return false;
    field = std::forward<U>(value);
    (owner->*changed)();
    return true;
}

}  // namespace tolvan::ui
