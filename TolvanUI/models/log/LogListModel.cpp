/*
 * Mirrors a log card's rows for a list view, with count_ as the number of rows the view has been
 * told of. A replaced list resets the model, while appended or changed rows go through follow,
 * which inserts and repaints in place. Subjects and hashes are not copied: data reads them from
 * the card on demand.
 */
#include "TolvanUI/models/log/LogListModel.h"

#include <algorithm>

#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/log/LogSelection.h"
#include "TolvanUI/models/log/LogTexts.h"

namespace tolvan::ui {

LogListModel::LogListModel(LogCardModel& log, QObject* parent)
    : QAbstractListModel(parent), log_(&log), count_(static_cast<int>(log.rowCount())) {
    connect(&log, &LogCardModel::commitsChanged, this, [this] {
        beginResetModel();
        // rowCount answers from count_ and not from the card, so the number a view sees moves only
        // between the begin and end calls.
        count_ = log_ ? static_cast<int>(log_->rowCount()) : 0;
        endResetModel();
    });
    connect(&log, &LogCardModel::commitsAppended, this, &LogListModel::follow);
    connect(&log, &LogCardModel::rowsChanged, this, &LogListModel::follow);
    // Details and graph rows change what rows draw, not how many there are.
    auto repaint = [this] {
        // With no rows there is no last index to name.
        if (count_ > 0) Q_EMIT dataChanged(index(0), index(count_ - 1));
    };
    connect(&log.selection(), &LogSelection::detailsChanged, this, repaint);
    connect(&log, &LogCardModel::graphChanged, this, repaint);
}

void LogListModel::follow(int first, int count) {
    const int rows = log_ ? static_cast<int>(log_->rowCount()) : 0;
    // Fewer rows than before cannot be told as an insertion, so the whole list is reset.
    if (rows < count_) {
        beginResetModel();
        count_ = rows;
        endResetModel();
        return;
    }
    // Kept because count_ grows below, and only rows the view already had need a repaint.
    const int before = count_;
    if (rows > count_) {
        beginInsertRows(QModelIndex(), count_, rows - 1);
        count_ = rows;
        endInsertRows();
    }
    // Rows that were there already and show other commits now.
    const int last = std::min(first + count, before) - 1;
    // With 500 rows before, a change of 200 from row 400 repaints 400 to 499; an append at 500
    // repaints nothing, as its insertion covers it.
    if (first < before && last >= first) Q_EMIT dataChanged(index(first), index(last));
}

int LogListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant LogListModel::data(const QModelIndex& index, int role) const {
    if (!log_ || !index.isValid() || index.row() >= count_) return {};
    const GitCommit* shown = log_->commitAt(index.row());
    // A row whose commit is not read yet answers every role with nothing.
    if (!shown) return {};
    const GitCommit& commit = *shown;
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(commit.subject);
        case HashRole: return QString::fromStdString(commit.hash);
        case Qt::ToolTipRole: {
            const CommitGraph::Row* row = log_->graphRow(commit.hash);
            return LogTexts::rowToolTip(commit.hash, row ? std::optional(row->width) : std::nullopt);
        }
        default: return {};
    }
}

}  // namespace tolvan::ui
