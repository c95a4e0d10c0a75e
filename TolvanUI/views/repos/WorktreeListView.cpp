/*
 * Stacks the rows of one repository in a column and rebuilds them from GitState whenever its
 * worktrees, active checkout or status change, or the watched agent calls report something. The
 * constructor makes the layout and the Agents group first, because refresh() empties the one and
 * puts the other back at the end.
 */
#include "TolvanUI/views/repos/WorktreeListView.h"

#include <QVBoxLayout>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/GitState.h"
#include "TolvanUI/models/repos/AgentsGroupRows.h"
#include "TolvanUI/models/repos/AgentsOpen.h"
#include "TolvanUI/views/repos/AgentsGroupView.h"
#include "TolvanUI/views/repos/WorktreeRowView.h"

namespace tolvan::ui {

WorktreeListView::WorktreeListView(const WorktreeRowsContext& context, std::string repoId, AgentsOpen& open,
                                   UnderActive underActive, QWidget* parent)
    : QWidget(parent), context_(context), repoId_(std::move(repoId)), open_(&open),
      underActive_(std::move(underActive)) {
    setObjectName(QStringLiteral("worktreeList"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // The group keeps its own state (its poll, the unseen ids it saw), so it
    // is made once and stays last.
    agents_ = new AgentsGroupView(context_, repoId_, open, this);
    connect(agents_, &AgentsGroupView::hoverChanged, this, &WorktreeListView::hoverChanged);
    GitState& git = context_.model.git();
    connect(&git, &GitState::worktreesChanged, this, &WorktreeListView::refresh);
    connect(&git, &GitState::activeWorktreeChanged, this, &WorktreeListView::refresh);
    connect(&git, &GitState::repoStatusChanged, this, &WorktreeListView::refresh);
    // The callback may be kept beyond this view's life, so it goes through a QPointer.
    if (context_.calls.watch) context_.calls.watch(this, [self = QPointer(this)] {
        if (self) self->refresh();
    });
    refresh();
}

void WorktreeListView::refresh() {
    // A refresh can be set off from a row's own click handler; deleteLater() lets that handler
    // return before its row is destroyed.
    for (WorktreeRowView* row : rows_) row->deleteLater();
    rows_.clear();
    if (under_) under_->deleteLater();
    while (QLayoutItem* item = column_->takeAt(0)) delete item;
    // takeAt() gives up the layout item alone. The widgets live on, which is what lets agents_ be
    // added again below.
    GitState& git = context_.model.git();
    const std::string active = git.activeCheckout(repoId_);
    for (const GitWorktree& w : AgentsGroupRows::plainWorktrees(git.repoWorktrees(repoId_), active)) {
        auto* row = new WorktreeRowView(context_, w, 1, this);
        connect(row, &WorktreeRowView::hoverChanged, this, &WorktreeListView::hoverChanged);
        column_->addWidget(row);
        rows_.push_back(row);
        if (w.id == active && underActive_) {
            // The maker may return null when there is nothing to hang under the row.
            under_ = underActive_(active, this);
            if (under_) column_->addWidget(under_);
        }
    }
    column_->addWidget(agents_);
}

}  // namespace tolvan::ui
