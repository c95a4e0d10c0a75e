// Moving the card to another connection, and statements added to the editor
// from the history or a snippet.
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
    if (connectionId == connectionId_) return;
    // Staged edits are never dropped silently: the switch waits for the
    // grid editor's question and is made again when the user goes on.
    if (askFirst(QStringLiteral("switching the connection"), [connectionId](QPointer<QueryCardModel> weak) {
            return querySwitchLater(weak, connectionId);
        }))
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
    connectionId_ = connectionId;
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

void QueryCardModel::appendStatement(const QString& text) {
    const QString added = text.trimmed();
    const QString current = sql_.trimmed();
    qsizetype start = 0;
    if (current.isEmpty()) {
        setSql(added);
    } else {
        QString joined = current;
        if (!joined.endsWith(QLatin1Char(';'))) joined += QLatin1Char(';');
        start = joined.size() + 2;
        setSql(joined + QStringLiteral("\n\n") + added);
    }
    // The caret goes after the added text; ranText is left alone, so the
    // added SQL counts as SQL that never ran.
    selection_ = SQLRange{static_cast<std::size_t>(start + added.size()), 0};
    const std::int64_t id = selectRequest_ ? selectRequest_->id + 1 : 1;
    selectRequest_ = SelectRequest{id, selection_};
    Q_EMIT selectRequestChanged();
}

}  // namespace tolvan::ui
