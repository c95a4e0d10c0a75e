/*
 * Holds the listed commits for the view and the delegate, which fetches them whole through
 * commitAt() while the view asks data() for texts.
 */
#include "TolvanUI/views/diff/CommitRowsModel.h"

#include "TolvanUI/models/diff/CommitFilter.h"

namespace tolvan::ui {

void CommitRowsModel::setCommits(std::vector<GitCommit> commits) {
    // An unchanged list skips the reset, which would make the view drop its state on every
    // refresh.
    if (commits == commits_) return;
    beginResetModel();
    commits_ = std::move(commits);
    endResetModel();
}

// The pointer is null outside the list and lasts only until setCommits() replaces the rows.
const GitCommit* CommitRowsModel::commitAt(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= commits_.size()) return nullptr;
    return &commits_[static_cast<std::size_t>(row)];
}

int CommitRowsModel::rowCount(const QModelIndex& parent) const {
    // Rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(commits_.size());
}

QVariant CommitRowsModel::data(const QModelIndex& index, int role) const {
    const GitCommit* commit = commitAt(index.row());
    if (!commit) return {};
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(commit->subject);
        case Qt::ToolTipRole: return CommitFilter::rowHelp(*commit);
        default: return {};
    }
}

}  // namespace tolvan::ui
