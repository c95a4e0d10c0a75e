#pragma once
// The window's bookkeeping of coding agents' signals in worktrees: which
// signal of each worktree the user has seen (kept on this computer per box
// and project, as seconds since 1970 under "agents.seen.<box>.<project>"),
// whether a worktree has one not seen yet, the order of the agents' queue, a
// notification for news, and the review card of what an agent changed,
// whose opening marks the signal seen. Marks are never dropped. GUI thread only.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {
struct GitWorktree;
}

namespace tolvan::ui {

class AgentNotifier;
class CardLookup;
class GitState;
class Prefs;
class ProjectScope;
class WorkspaceCard;

class AgentSignals : public QObject {
    Q_OBJECT
public:
    // A change this recent keeps a worktree near the top of the queue.
    static constexpr std::int64_t kRecentMillis = 600'000;

    // Hears of the Git state's worktree lists from the start.
    AgentSignals(Prefs& prefs, QString boxName, const ProjectScope& scope, GitState& git, CardLookup& cards,
                 QObject* parent = nullptr);

    // Checkout id -> time of the newest signal the user has seen there.
    const std::map<std::string, Timestamp>& agentSeen() const { return agentSeen_; }
    QString agentsSeenKey() const;
    // Reads the stored marks of the window's box and project; a value of the
    // wrong form reads as no marks at all.
    void restoreSeen();

    // A done or waiting signal newer than the one last seen there.
    bool hasUnseenSignal(const GitWorktree& worktree) const;
    // Records the worktree's signal (any state) as seen and stores the marks.
    void markAgentSeen(const GitWorktree& worktree);
    // Tells the notifier of the reloaded list's news: new done or waiting
    // signals not seen yet.
    void noticeAgentSignals(const std::vector<GitWorktree>& before, const std::vector<GitWorktree>& after);
    // Unseen signals first, then changes of the last ten minutes, then the
    // rest; the latest change first within each, then by name (file order).
    bool agentQueueOrder(const GitWorktree& a, const GitWorktree& b, Timestamp now) const;
    // Marks the signal seen and focuses the worktree's open review card, or
    // opens one from its base (else the default branch) to the working tree.
    std::shared_ptr<WorkspaceCard> reviewWorktree(const GitWorktree& worktree);
    // Files viewed and files in the worktree's first loaded review card.
    std::optional<std::pair<int, int>> reviewProgress(const GitWorktree& worktree) const;

    // The program's notifier; none posts nothing.
    void setNotifier(AgentNotifier* notifier) { notifier_ = notifier; }

Q_SIGNALS:
    void agentSeenChanged();

private:
    void setAgentSeen(std::map<std::string, Timestamp> seen);

    Prefs& prefs_;
    QString boxName_;
    const ProjectScope& scope_;
    GitState& git_;
    CardLookup& cards_;
    std::map<std::string, Timestamp> agentSeen_;
    AgentNotifier* notifier_ = nullptr;
};

}  // namespace tolvan::ui
