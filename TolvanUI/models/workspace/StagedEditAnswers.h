#pragma once
// The answers to the question the workspace asks before staged grid edits
// would be lost: save every grid's edits or discard them, then go on with
// what was asked for. Each acts only on the question presented, while it is
// still pending. GUI thread only; a save checks the object after each await.

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

class Reporter;
class Workspace;

class StagedEditAnswers : public QObject {
    Q_OBJECT
public:
    StagedEditAnswers(Workspace& workspace, Reporter& reporter, QObject* parent = nullptr);

    // Saves one grid at a time; a failed save stays on its grid, the others
    // go on, and the question's step runs only when no grid is left staged.
    QCoro::Task<> save(Uuid presented);
    QCoro::Task<> discard(Uuid presented);

private:
    Workspace& workspace_;
    Reporter& reporter_;
};

}  // namespace tolvan::ui
