#pragma once
// The worktree list of an open repository with two or more worktrees: its
// plain rows (the worktrees not an agent's, and the active checkout), the
// section's changes rows and stashes under the active one, then the Agents
// group. Made again when the worktrees or the active checkout change.
// GUI thread only.

#include <functional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/views/repos/WorktreeRowsContext.h"

class QVBoxLayout;

namespace tolvan::ui {

class AgentsGroupView;
class AgentsOpen;
class WorktreeRowView;

class WorktreeListView : public QWidget {
    Q_OBJECT
public:
    // What hangs under the active worktree's row: the changes rows and the
    // Stashes group of `checkout` at level 2, made by the section.
    using UnderActive = std::function<QWidget*(const std::string& checkout, QWidget* parent)>;

    WorktreeListView(const WorktreeRowsContext& context, std::string repoId, AgentsOpen& open,
                     UnderActive underActive, QWidget* parent = nullptr);

    std::vector<WorktreeRowView*> plainRows() const { return rows_; }
    AgentsGroupView* agentsGroup() const { return agents_; }
    void refresh();

Q_SIGNALS:
    // The section's hover tracking: a row's id and whether the pointer is in it.
    void hoverChanged(const QString& rowId, bool inside);

private:
    WorktreeRowsContext context_;
    std::string repoId_;
    QPointer<AgentsOpen> open_;
    UnderActive underActive_;
    QVBoxLayout* column_ = nullptr;
    std::vector<WorktreeRowView*> rows_;
    QPointer<QWidget> under_;
    AgentsGroupView* agents_ = nullptr;
};

}  // namespace tolvan::ui
