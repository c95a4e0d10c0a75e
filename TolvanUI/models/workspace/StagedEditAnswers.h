#pragma once
// The answers to the question the workspace asks before staged grid edits
// would be lost: save every grid's edits or discard them, then go on with
// what was asked for. Each acts only on the question presented, while it is
// still pending. GUI thread only; a save checks the object after each await.

#include <QCoroTask>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/scope/workspace/StagedAnswers.h"

namespace tolvan::ui {

class Reporter;
class Workspace;

class StagedEditAnswers final : public StagedAnswers {
    Q_OBJECT
public:
    StagedEditAnswers(Workspace& workspace, Reporter& reporter, QObject* parent = nullptr);

    QCoro::Task<> save(Uuid presented) override;
    QCoro::Task<> discard(Uuid presented) override;

private:
    Workspace& workspace_;
    Reporter& reporter_;
};

}  // namespace tolvan::ui
