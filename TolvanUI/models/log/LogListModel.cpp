#include "TolvanUI/models/log/LogListModel.h"

#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/log/LogTexts.h"

namespace tolvan::ui {

LogListModel::LogListModel(LogCardModel& log, QObject* parent)
    : QAbstractListModel(parent), log_(&log), count_(static_cast<int>(log.commits().size())) {
    connect(&log, &LogCardModel::commitsChanged, this, [this] {
        beginResetModel();
        count_ = log_ ? static_cast<int>(log_->commits().size()) : 0;
        endResetModel();
    });
    connect(&log, &LogCardModel::commitsAppended, this, [this](int first, int count) {
        if (count <= 0 || first != count_) {
            beginResetModel();
            count_ = log_ ? static_cast<int>(log_->commits().size()) : 0;
            endResetModel();
            return;
        }
        beginInsertRows(QModelIndex(), first, first + count - 1);
        count_ = first + count;
        endInsertRows();
    });
    // Details and graph rows change what rows draw, not how many there are.
    auto repaint = [this] {
        if (count_ > 0) Q_EMIT dataChanged(index(0), index(count_ - 1));
    };
    connect(&log, &LogCardModel::detailsChanged, this, repaint);
    connect(&log, &LogCardModel::graphChanged, this, repaint);
}

int LogListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant LogListModel::data(const QModelIndex& index, int role) const {
    if (!log_ || !index.isValid() || index.row() >= count_) return {};
    const GitCommit& commit = log_->commits()[static_cast<std::size_t>(index.row())];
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
