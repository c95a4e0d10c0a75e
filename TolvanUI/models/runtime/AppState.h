#pragma once
// Whether the program is the active one on the desktop, and when it becomes
// so again. The views track QGuiApplication's state; tests set it.
// GUI thread only.

#include <QObject>

namespace tolvan::ui {

class AppState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void activated();
    void deactivated();
};

}  // namespace tolvan::ui
