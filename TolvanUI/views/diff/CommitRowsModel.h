#pragma once
// The rows of the commits tab as a list model: the commits that pass the
// tab's filters, in their order, copied in whole whenever the filters or
// the card's commits change. Its tool tip is the row's help text. GUI
// thread only.

#include <vector>

#include <QAbstractListModel>

#include "TolvanCore/git/log/GitCommit.h"

namespace tolvan::ui {

class CommitRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CommitRowsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setCommits(std::vector<GitCommit> commits);
    const std::vector<GitCommit>& commits() const { return commits_; }
    const GitCommit* commitAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<GitCommit> commits_;
};

}  // namespace tolvan::ui
