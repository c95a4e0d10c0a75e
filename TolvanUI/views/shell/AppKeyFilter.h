#pragma once
// The program's app-wide keys: one filter on the application sees every key
// press before the widget with the focus, and turns the chords that act
// anywhere (Quit, Settings, and the window commands that act on the key
// project window) into their command, and hands the go to definition key
// to the code view with the focus, and runs the command bound to Shift
// pressed twice; Super+Ctrl+F puts the key window in full screen and back. Those chords carry no QAction
// shortcut, so no window or field takes them first. GUI thread only.

#include <functional>

#include <QObject>

#include "TolvanUI/models/runtime/keys/DoubleShift.h"

namespace tolvan::ui {

class AppKeyFilter : public QObject {
    Q_OBJECT
public:
    // Answers whether the command took the key; one that did not (Copy Path
    // with nothing to copy) leaves the key to the widget with the focus.
    using Dispatch = std::function<bool(const QString& commandId)>;

    explicit AppKeyFilter(Dispatch dispatch, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dispatch dispatch_;
    DoubleShift doubleShift_;
};

}  // namespace tolvan::ui
