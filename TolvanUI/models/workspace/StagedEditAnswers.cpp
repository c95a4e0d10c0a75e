/*
 * Carries out the user's answer to the staged edits question. Both answers first take the question
 * from the workspace's closing object, then work through its grids, and last run the follow-up, if
 * there is one.
 */
#include "TolvanUI/models/workspace/StagedEditAnswers.h"

#include <QPointer>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/StagesGridEdits.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {

StagedEditAnswers::StagedEditAnswers(Workspace& workspace, Reporter& reporter, QObject* parent)
    : StagedAnswers(parent), workspace_(workspace), reporter_(reporter) {}

QCoro::Task<> StagedEditAnswers::save(Uuid presented) {
    // The window may go away during a save; this pointer then turns null, and the loop stops
    // before touching members.
    QPointer<StagedEditAnswers> self(this);
    auto question = workspace_.closing().takeStagedQuestion(presented);
    if (!question) co_return;
    for (const auto& card : question->grids) {
        // One grid at a time; a failed save stays on its grid and the loop goes on.
        auto* grid = dynamic_cast<StagesGridEdits*>(&card->model());
        if (!grid) continue;
        co_await grid->saveStagedEdits();
        if (!self) co_return;
    }
    // Asks the workspace afresh instead of counting failures: a grid that still has staged edits
    // holds back the follow-up.
    if (workspace_.closing().stagedGrids().empty()) {
        if (question->followUp) question->followUp();
        co_return;
    }
    reporter_.setBanner(question->notYetText());
}

// Nothing is awaited here, so no lifetime check is needed.
QCoro::Task<> StagedEditAnswers::discard(Uuid presented) {
    auto question = workspace_.closing().takeStagedQuestion(presented);
    if (!question) co_return;
    for (const auto& card : question->grids)
        if (auto* grid = dynamic_cast<StagesGridEdits*>(&card->model())) grid->discardStagedEdits();
    if (question->followUp) question->followUp();
}

}  // namespace tolvan::ui
