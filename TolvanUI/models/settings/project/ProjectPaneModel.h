#pragma once
// The project pane of the Settings window: one project of one project
// window's box, edited through that window's areas. Every change of the
// project record goes through update(), which shows it in the window's list
// at once and stores it on the box in the background. The Name and Agent
// Worktrees texts are stored 0.6 s after their last change (Name also at
// once on Return); what is still waiting when the pane closes or switches
// is stored then, never dropped. A store the box refused lists the projects
// again and keeps its error for the pane to show. GUI thread only; tasks
// check this object, and the area they then use, after every await.

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/settings/project/ProjectMembers.h"

namespace tolvan {
struct APIError;
}

namespace tolvan::ui {

class ComposeServices;
class ConnectionControls;
class FileTreeControls;
class GitReads;
class GitStepAreas;
class ProjectControls;

class ProjectPaneModel : public QObject {
    Q_OBJECT
public:
    static constexpr Clock::Duration kSaveWait{600};
    using Change = std::function<void(Project&)>;
    using Member = ProjectMembers::Member;
    using BoxRemoval = ProjectMembers::BoxRemoval;

    // The window's areas the pane reads and edits through, all owned by the
    // window model, which may close before the pane.
    struct Areas {
        ProjectControls& projects;
        GitReads& git;
        GitStepAreas& gitSteps;
        FileTreeControls& tree;
        ConnectionControls& schemas;
        ComposeServices& compose;
        Clock& clock;
    };

    ProjectPaneModel(Areas areas, Project project, QObject* parent = nullptr);
    // Stores the edits still waiting.
    ~ProjectPaneModel() override;

    const std::string& id() const { return project_.id; }
    // The window's entry for the project, else the pane's own copy.
    const Project& project() const;

    const QString& name() const { return name_; }
    // Restarts the Name wait.
    void setName(const QString& text);
    // Stores the trimmed name unless it is empty or unchanged.
    void commitName();
    const QString& agentGlobs() const { return agentGlobs_; }
    // Restarts the Agent Worktrees wait.
    void setAgentGlobs(const QString& text);
    // Stores the parsed globs when they differ, then reloads the worktrees.
    void commitAgentGlobs();
    // Stores at once what is still waiting (the pane closes or switches).
    void flush();
    bool waiting() const { return nameWait_.isValid() || globsWait_.isValid(); }

    // Applies the change to the window's entry (or the pane's copy), shows
    // it at once and stores it on the box.
    void update(const Change& change);
    // The error of the last store the box refused; cleared by a store that went through.
    const std::optional<QString>& saveError() const { return saveError_; }

    // Members
    std::vector<Member> folderCandidates() const;
    std::vector<Member> connectionCandidates() const;
    std::vector<Member> members(bool folders) const;
    std::vector<Member> available(bool folders) const;
    void addMember(const Member& member);
    void removeFromProject(const Member& member);
    // The thing the box would forget, when it has it and may forget it from here.
    std::optional<BoxRemoval> boxRemoval(const Member& member) const;
    // Asks the box to forget it; runs on after the pane closes.
    void forget(const BoxRemoval& removal);

    void setSwitch(ProjectSharing::Switch which, bool on);
    // "" or none removes the group's entry.
    void setComposeDefault(const std::string& group, const std::string& service);
    // The file roots of the project's repositories, then of its folders.
    std::vector<FileRoot> searchScopeRoots() const;

    // Branch names of the project's repositories whose refs are missing.
    QCoro::Task<> loadMemberRefs();
    // Compose stacks of the project's roots that have none yet, one at a time.
    QCoro::Task<> loadCompose();

Q_SIGNALS:
    void saveErrorChanged();

private:
    void startWait(TaskHandle<>& wait, void (ProjectPaneModel::*commit)());
    void store(Project before, Project updated);
    static QCoro::Task<> reloadWorktrees(QPointer<GitReads> git, std::vector<std::string> repos);

    // Whether the window is still open: its project list goes with it.
    bool windowOpen() const { return !projects_.isNull(); }

    QPointer<ProjectControls> projects_;
    QPointer<GitReads> git_;
    QPointer<GitStepAreas> gitSteps_;
    QPointer<FileTreeControls> tree_;
    QPointer<ConnectionControls> schemas_;
    QPointer<ComposeServices> compose_;
    Clock& clock_;
    Project project_;
    QString name_;
    QString agentGlobs_;
    TaskHandle<> nameWait_;
    TaskHandle<> globsWait_;
    std::optional<QString> saveError_;
};

}  // namespace tolvan::ui
