// Moving the card to another connection.
#include "TolvanUI/models/query/QueryCardModel.h"

#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/query/QueryExplain.h"
#include "TolvanUI/models/query/QueryPaging.h"

namespace tolvan::ui {
namespace {

QCoro::Task<> querySwitchLater(QPointer<QueryCardModel> model, std::string connectionId) {
    if (model) model->switchConnection(connectionId);
    co_return;
}

}  // namespace

void QueryCardModel::switchConnection(const std::string& connectionId) {
    if (connectionId == connection_->id()) return;
    // Staged edits are never dropped silently: the switch waits for the
    // grid editor's question and is made again when the user goes on.
    if (askFirst(QStringLiteral("switching the connection"),
                 [connectionId](QPointer<QueryCardModel> weak) { return querySwitchLater(weak, connectionId); }))
        return;
    run_->releaseResult();
    // A preview of the old connection can never be applied on the new one.
    run_->discardPreview();
    editor_->reset(std::nullopt, DBAccess::ReadOnly);
    // A run, tail, first rows or explain of the old connection still on its
    // way is nobody's now; their results are released when they come.
    result_->newGeneration();
    paging_->dropTailReads();
    explain_->dropRunning();
    connection_->moveTo(connectionId);
    Q_EMIT connectionChanged();
    Q_EMIT changed();
    paging_->newGrid(GridData());
    result_->setStarting(false);
    result_->setLoadingTail(false);
    result_->setState(std::nullopt);
    result_->setError(std::nullopt);
    result_->setTail(std::nullopt);
    explain_->reset();
    result_->setRan(std::nullopt);
    result_->setReleased(false);
    result_->setBufferedRows(0);
}

}  // namespace tolvan::ui
