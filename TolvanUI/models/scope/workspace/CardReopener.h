#pragma once
// Reopening the last card closed in the open workspace, as the deck's rail
// and empty area offer it. Implemented by the window's CardFactory; a
// QObject so that a holder can tell when it is gone. GUI thread only.

#include <QCoroTask>
#include <QObject>

namespace tolvan::ui {

class CardReopener : public QObject {
    Q_OBJECT
public:
    explicit CardReopener(QObject* parent = nullptr) : QObject(parent) {}

    virtual QCoro::Task<> reopenClosedCard() = 0;
};

}  // namespace tolvan::ui
