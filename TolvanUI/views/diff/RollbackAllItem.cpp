/*
 * Keeps one menu action in step with a changes card: the connected signals of the model, its list
 * and its staging all run refresh(), which reads the whole state again, and a trigger goes to the
 * staging's rollbackAll().
 */
#include "TolvanUI/views/diff/RollbackAllItem.h"

#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/diff/StatusCountsText.h"

namespace tolvan::ui {

RollbackAllItem::RollbackAllItem(DiffCardModel& diff, QObject* parent) : QAction(parent), diff_(diff) {
    for (auto signal : {&DiffCardModel::statusChanged, &DiffCardModel::summaryChanged, &DiffCardModel::rangeChanged})
        connect(&diff_, signal, this, &RollbackAllItem::refresh);
    connect(&diff_.list(), &DiffChangeList::changed, this, &RollbackAllItem::refresh);
    connect(&diff_.staging(), &DiffStaging::permissionsChanged, this, &RollbackAllItem::refresh);
    connect(this, &QAction::triggered, this, [this] { diff_.staging().rollbackAll(); });
    refresh();
}

void RollbackAllItem::refresh() {
    // Counts what discardPaths() returns for the listed files, so the title and the enabled state
    // follow that number, not the list's length.
    const std::size_t files = diff_.staging().discardPaths(diff_.list().order()).size();
    setText(StatusCountsText::rollbackAllTitle(files, diff_.list().filtered())
                .replace(QLatin1Char('&'), QStringLiteral("&&")));
    setEnabled(files > 0);
    setVisible(diff_.staging().canDiscard() && diff_.range().isWorkingTree());
}

}  // namespace tolvan::ui
