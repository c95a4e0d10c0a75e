#pragma once
// The answers to the question the workspace asks before staged grid edits
// would be lost, as the deck's alert gives them: save every grid's edits or
// discard them, then go on with what was asked for. Each acts only on the
// question presented, while it is still pending. Implemented by the
// window's StagedEditAnswers; a QObject so that a holder can tell when it
// is gone. GUI thread only.

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

class StagedAnswers : public QObject {
    Q_OBJECT
public:
    explicit StagedAnswers(QObject* parent = nullptr) : QObject(parent) {}

    // Saves one grid at a time; a failed save stays on its grid, the others
    // go on, and the question's step runs only when no grid is left staged.
    virtual QCoro::Task<> save(Uuid presented) = 0;
    virtual QCoro::Task<> discard(Uuid presented) = 0;
};

}  // namespace tolvan::ui
