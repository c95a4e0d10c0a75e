#pragma once
// The box's projects and the window's scope of them: which project the
// window shows, the box's roots, repositories and connections and those of
// the project, and the selected connection. Loads, saves and edits of the
// project list go through its ClientCalls. GUI thread only; coroutines check
// the list (QPointer) after every await.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/projects/ProjectControls.h"

namespace tolvan::ui {

class Prefs;
class Reporter;

class ProjectList final : public ProjectControls {
    Q_OBJECT
public:
    ProjectList(ClientCalls calls, Prefs& prefs, QString boxName, std::optional<std::string> projectId,
                QObject* parent = nullptr);
    ~ProjectList() override;

    // Box errors of the list's loads and stores are told through it.
    void setReporter(Reporter& reporter) { reporter_ = &reporter; }
    // Called on every set of the selected connection, also an unchanged one.
    void setOnConnectionSelected(std::function<void(const std::string&)> selected) {
        connectionSelected_ = std::move(selected);
    }

    // The root that stands for `root` in the window's scope (a repository's
    // worktree in use), none to keep it as the box lists it.
    using RootCheckout = std::function<std::optional<FileRoot>(const FileRoot& root)>;
    void setRootCheckout(RootCheckout checkout) { rootCheckout_ = std::move(checkout); }

    bool ownBox() const override { return ownBox_; }
    void setOwnBox(bool own) { ownBox_ = own; }
    const std::vector<Project>& projects() const override { return projects_; }
    const std::optional<std::string>& projectId() const override { return projectId_; }
    void setProjectId(const std::optional<std::string>& id);
    const std::vector<DBConnection>& allConnections() const override { return allConnections_; }
    const std::vector<DBConnection>& connections() const override { return connections_; }
    const std::vector<GitRepo>& allRepos() const override { return allRepos_; }
    const std::vector<GitRepo>& repos() const override { return repos_; }
    const std::vector<FileRoot>& allRoots() const override { return allRoots_; }
    const std::vector<FileRoot>& roots() const override { return roots_; }
    const std::optional<std::string>& selectedConnectionId() const override { return selectedConnectionId_; }
    void setSelectedConnectionId(const std::optional<std::string>& id) override;
    void setAllRepos(std::vector<GitRepo> repos);
    void setAllRoots(std::vector<FileRoot> roots);
    void setAllConnections(std::vector<DBConnection> connections);

    // A failure keeps the project id and is reported unless `quiet`.
    QCoro::Task<bool> loadProjects(bool quiet = false);
    bool projectsFailed() const { return projectsFailed_; }
    void rememberProject();
    void scopeToProject();
    QCoro::Task<> refreshProjects() override;
    // Reads the project list again and shows it; false, with the error
    // reported, when the read failed (or the list went away).
    QCoro::Task<bool> reloadProjects();
    QCoro::Task<std::optional<APIError>> saveProject(Project project) override;
    // Stores a new empty project named `name` and lists the projects again;
    // its id, none when the name is blank or the box refused (reported).
    QCoro::Task<std::optional<std::string>> createProject(QString name);
    // Deletes the project on the box and lists the projects again; false,
    // with the error reported, when either failed.
    QCoro::Task<bool> removeProject(std::string id);
    void showProject(const Project& project) override;
    QCoro::Task<> editProject(std::optional<std::string> project, std::function<bool(Project&)> edit) override;
    QCoro::Task<> addToProject(std::optional<std::string> repo, std::optional<std::string> folder,
                               std::optional<std::string> connection, std::vector<std::string> more,
                               std::optional<std::string> project) override;
    bool hasProject(const std::string& id) const;
    QString windowTitle() const override;
    QString boxTitle() const;
    std::string uniqueProjectId(std::string_view name) const;

private:
    void setProjects(std::vector<Project> projects);
    void report(const APIError& error);
    QCoro::Task<std::expected<std::vector<Project>, APIError>> fetchProjects();

    ClientCalls calls_;
    Prefs& prefs_;
    QString boxName_;
    Reporter* reporter_ = nullptr;
    std::function<void(const std::string&)> connectionSelected_;
    RootCheckout rootCheckout_;
    bool ownBox_ = false;
    std::vector<Project> projects_;
    std::optional<std::string> projectId_;
    bool projectsFailed_ = false;
    std::uint64_t projectListAsked_ = 0;    // serial of the newest project list asked for
    std::uint64_t projectListApplied_ = 0;  // serial of the list in `projects_`
    std::vector<DBConnection> allConnections_;
    std::vector<DBConnection> connections_;
    std::optional<std::string> selectedConnectionId_;
    std::vector<GitRepo> allRepos_;
    std::vector<GitRepo> repos_;
    std::vector<FileRoot> allRoots_;
    std::vector<FileRoot> roots_;
    TaskHandle<> projectEdit_;  // the project edit running, one at a time
};

}  // namespace tolvan::ui
