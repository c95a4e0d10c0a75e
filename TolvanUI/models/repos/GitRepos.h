#pragma once
// What a window keeps and does per repository beyond the Git steps: the
// trust of a repository's own filters, the Git entries of the command
// palette, starred branches and repository removal, agents' signals and
// their review, and the databases that worktrees' .env files name. Owned by
// the window model; GUI thread only.

#include <functional>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class AgentSignals;
class BranchStars;
class CardLookup;
class GitPalette;
class GitState;
class GitSteps;
class Prefs;
class ProjectList;
class Reporter;
class RepoTrust;
class WorktreeDatabases;

class GitRepos : public QObject {
    Q_OBJECT
public:
    // What the area asks of the window around it: the sidebar brought up on
    // its connections, and a card opened into the split column.
    struct WindowHooks {
        std::function<void()> showConnections;
        std::function<QCoro::Task<>(std::function<QCoro::Task<>()> open)> openInSplit;
    };

    GitRepos(ClientCalls calls, Prefs& prefs, QString boxName, Reporter& reporter, ProjectList& projects,
             CardLookup& cards, GitState& git, GitSteps& steps, WindowHooks hooks, QObject* parent = nullptr);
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
