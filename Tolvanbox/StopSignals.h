#pragma once
// SIGTERM, SIGINT and SIGHUP (a session manager, `kill`, Ctrl-C in the
// terminal that started the program, that terminal closed, a logout) end the
// program the way Quit does, so open windows
// are saved and the server's socket files go, instead of the default death
// on the spot. A handler only writes one byte into a pipe; the GUI thread
// reads it and emits `stopRequested`. One per process.

#include <QObject>

class QSocketNotifier;

namespace tolvan::ui {

class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

Q_SIGNALS:
    // Once per signal received; the quit path ignores a repeat while it runs.
    void stopRequested();

private:
    void drain();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tolvan::ui
