#pragma once
// What a working-tree diff card's commit box holds: the message being
// written, saved with the card, and the Amend choice, which is not. GUI
// thread only.

#include <functional>

#include <QObject>
#include <QString>

namespace tolvan::ui {

class DiffCommitBox : public QObject {
    Q_OBJECT
public:
    // `onMessage` hears every change of the message (the card announces it).
    explicit DiffCommitBox(std::function<void()> onMessage, QObject* parent = nullptr);

    const QString& message() const { return message_; }
    void setMessage(const QString& message);
    bool amend() const { return amend_; }
    void setAmend(bool on);

Q_SIGNALS:
    void changed();  // message, amend

private:
    std::function<void()> onMessage_;
    QString message_;
    bool amend_ = false;
};

}  // namespace tolvan::ui
