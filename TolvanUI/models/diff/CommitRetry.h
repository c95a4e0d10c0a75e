#pragma once
// Retrying a diff card's failed commit list. While the retry runs the tab
// shows its progress instead of the old error, and a failed retry shows the
// new error; the card model keeps the error itself until its next answer.
// GUI thread only.

#include <QCoroTask>
#include <QObject>

namespace tolvan::ui {

class DiffCardModel;

class CommitRetry : public QObject {
    Q_OBJECT
public:
    explicit CommitRetry(QObject* parent = nullptr) : QObject(parent) {}

    bool running() const { return running_; }
    // Loads the commits again; a second retry while one runs does nothing.
    QCoro::Task<> retry(DiffCardModel& diff);

Q_SIGNALS:
    void runningChanged();

private:
    bool running_ = false;
};

}  // namespace tolvan::ui
