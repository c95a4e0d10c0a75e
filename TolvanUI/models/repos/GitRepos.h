#pragma once
// What a window keeps and does per repository beyond the Git steps: the
// trust of a repository's own filters, the Git entries of the command
// palette, starred branches and repository removal, agents' signals and
// their review, and the databases that worktrees' .env files name. Owned by
// AppModel (AppModel::gitRepos()); GUI thread only.

#include <QObject>

namespace tolvan::ui {

class AgentSignals;
class AppModel;
class BranchStars;
class GitPalette;
class RepoTrust;
class WorktreeDatabases;

class GitRepos : public QObject {
    Q_OBJECT
public:
    explicit GitRepos(AppModel& app, QObject* parent = nullptr);
    ~GitRepos() override;

    RepoTrust& trust() const { return *trust_; }
    GitPalette& palette() const { return *palette_; }
    BranchStars& stars() const { return *stars_; }
    AgentSignals& agents() const { return *agents_; }
    WorktreeDatabases& databases() const { return *databases_; }

private:
    RepoTrust* trust_;
    GitPalette* palette_;
    BranchStars* stars_;
    AgentSignals* agents_;
    WorktreeDatabases* databases_;
};

}  // namespace tolvan::ui
