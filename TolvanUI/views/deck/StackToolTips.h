#pragma once
// Tool tips stay quiet while a card stack scrolls: an application event
// filter swallows the tool-tip request of any widget whose nearest card
// stack is scrolling (a stack nested in an idle one is not held). The stack
// hides a showing tip when it starts to scroll; nothing is replayed after.
// GUI thread only.

#include <QObject>

namespace tolvan::ui {

class StackToolTips : public QObject {
    Q_OBJECT
public:
    // Once per process; later calls do nothing.
    static void install();
    static bool isInstalled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

}  // namespace tolvan::ui
