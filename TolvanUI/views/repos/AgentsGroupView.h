#pragma once
// The Agents group of a repository: a foldable header ("Agents", the
// unseen dot while folded, the count) and, while open, the agents'
// worktree rows in queue order, unseen first. A new unseen signal opens a
// folded group; while it is open the repository's worktrees are reloaded
// every 30 s. Empty (and hidden) when the repository has no agent worktree
// but its active checkout. GUI thread only.

#include <chrono>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/views/repos/WorktreeRowsContext.h"

class QVBoxLayout;

namespace tolvan::ui {

class AgentsOpen;
class WorktreeRowView;

class AgentsGroupView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 22;
    static constexpr std::chrono::seconds kPollInterval{30};
    static constexpr std::chrono::seconds kPollAge{25};

    AgentsGroupView(const WorktreeRowsContext& context, std::string repoId, AgentsOpen& open,
                    QWidget* parent = nullptr);
    ~AgentsGroupView() override;

    bool isOpen() const;
    int agentCount() const { return int(agents_.size()); }
    const std::vector<std::string>& unseenIds() const { return unseen_; }
    std::vector<WorktreeRowView*> rows() const { return rows_; }
    QRect headerRect() const { return {0, 0, width(), kHeaderHeight}; }
    bool pollRunning() const { return poll_.isValid() && !poll_.isDone(); }

    // Reads the model again and redraws.
    void refresh();

Q_SIGNALS:
    void hoverChanged(const QString& rowId, bool inside);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void followOpen();
    void rebuildRows();
    static QCoro::Task<> pollLoop(QPointer<AgentsGroupView> self, std::string repoId, CancelToken token);

    WorktreeRowsContext context_;
    std::string repoId_;
    QPointer<AgentsOpen> open_;
    QVBoxLayout* column_ = nullptr;
    std::vector<GitWorktree> agents_;
    std::vector<std::string> unseen_;
    bool shownOnce_ = false;
    std::vector<WorktreeRowView*> rows_;
    TaskHandle<> poll_;
};

}  // namespace tolvan::ui
