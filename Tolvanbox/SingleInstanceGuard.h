#pragma once
// One copy of the program per user. The first copy holds a lock file and
// listens on a local socket in the user's runtime folder; a later copy finds
// the lock taken, asks the first to show itself over the socket and learns
// its process id, so that it can end before it builds a box of its own.
// GUI thread only.

#include <optional>

#include <QObject>
#include <QString>

class QLocalServer;

namespace tolvan::ui {

class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // $XDG_RUNTIME_DIR/tolvanbox (Qt's runtime folder when the variable is unset).
    static QString defaultFolder();
    // The smoke walk runs beside a working copy, so TOLVAN_SMOKE (any value,
    // the empty one too) turns the guard off.
    static bool isDisabled();
    // The line a later copy writes to standard error before it ends; without
    // the pid when the first copy never wrote it.
    static QString handOverLine(qint64 pid);

    explicit SingleInstanceGuard(QString folder, QObject* parent = nullptr);
    // Releases the lock and stops listening.
    ~SingleInstanceGuard() override;

    // None: this is the first copy, and it now listens for later ones. Else
    // another copy holds the lock: it was asked to show itself, waiting up to
    // two seconds for it to listen, and the answer is its process id (0 when
    // it has not written it by then).
    std::optional<qint64> acquire();

Q_SIGNALS:
    // A later copy asked this one to show its windows.
    void showRequested();

private:
    void listen();
    qint64 readOwnerPid() const;
    void askOwnerToShow() const;

    QString folder_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
};

}  // namespace tolvan::ui
