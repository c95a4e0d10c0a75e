#pragma once
// The display connection broken under the running program (the X server gone
// at a logout or in a crash, an SSH forwarding dropped, a Wayland compositor
// that died). Qt's platform says so in one warning and then ends the process
// on the spot (the xcb plugin calls exit(1) from inside the event loop), with
// the last second of typing unsaved and the box's workers still running
// under the static destructors. That warning is the one moment Qt gives:
// the message handler installed here hears it, runs every window's save on
// the GUI thread without the event loop, at most kSaveWait long, says on
// standard error what it saved, and ends the program itself with status 1.
// The shell runs end with the box, through their keepers.

#include <chrono>
#include <functional>

#include <QStringList>
#include <QtGlobal>

class QString;

namespace tolvan::ui {

class DisplayLoss {
public:
    static constexpr std::chrono::milliseconds kSaveWait{3000};
    // Saves every window's open cards by the deadline; answers the titles of
    // the windows not saved. Called on the GUI thread.
    using Save = std::function<QStringList(std::chrono::steady_clock::time_point deadline)>;

    // One per process, after the application exists and while what `save`
    // reaches lives; every message still reaches the handler that was there
    // before, which is put back when this goes.
    explicit DisplayLoss(Save save);
    ~DisplayLoss();
    DisplayLoss(const DisplayLoss&) = delete;
    DisplayLoss& operator=(const DisplayLoss&) = delete;

    // Whether a message is a Qt platform's word that its display connection broke.
    static bool isConnectionLoss(QtMsgType type, const QString& message);
    // What the program says on standard error before it ends.
    static QString endLine(const QStringList& unsaved, bool cutOff);

private:
    QtMessageHandler previous_ = nullptr;
};

}  // namespace tolvan::ui
