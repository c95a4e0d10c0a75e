// Loading, storing and editing the box's projects; the window's scope of them.

#include "TolvanUI/models/projects/ProjectList.h"

#include <algorithm>

#include <QPointer>

#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanUI/models/projects/MemberIds.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {

// `prefs` is held by reference and must outlive the list. `projectId` may name a project that is
// not listed yet; loadProjects keeps it if the box turns out to have it.
ProjectList::ProjectList(ClientCalls calls, Prefs& prefs, QString boxName, std::optional<std::string> projectId,
                         QObject* parent)
    : ProjectControls(parent),
      calls_(std::move(calls)),
      prefs_(prefs),
      boxName_(std::move(boxName)),
      projectId_(std::move(projectId)) {}

ProjectList::~ProjectList() = default;

// Does nothing until setReporter has been called, as reporter_ starts out null.
void ProjectList::report(const APIError& error) {
    if (reporter_) reporter_->report(error);
}

void ProjectList::setSelectedConnectionId(const std::optional<std::string>& id) {
    setIfChanged<ProjectScope>(this, selectedConnectionId_, id, &ProjectScope::selectedConnectionIdChanged);
    // Every set asks for the schema, also an unchanged one: the loader
    // returns at once when the schema is there or loading.
    if (id && connectionSelected_) connectionSelected_(*id);
}

// repos_ is a filtered copy of allRepos_, so the scope is rebuilt at once; otherwise views would
// go on showing the old repositories. The setters for roots and connections work the same way.
void ProjectList::setAllRepos(std::vector<GitRepo> repos) {
    allRepos_ = std::move(repos);
    scopeToProject();
}

void ProjectList::setAllRoots(std::vector<FileRoot> roots) {
    allRoots_ = std::move(roots);
    scopeToProject();
}

void ProjectList::setAllConnections(std::vector<DBConnection> connections) {
    allConnections_ = std::move(connections);
    scopeToProject();
}

void ProjectList::setProjects(std::vector<Project> projects) {
    setIfChanged<ProjectScope>(this, projects_, std::move(projects), &ProjectScope::projectsChanged);
}

// Changes the id alone. The scoped lists still belong to the former project until scopeToProject
// runs, as loadProjects does right after.
void ProjectList::setProjectId(const std::optional<std::string>& id) {
    setIfChanged<ProjectScope>(this, projectId_, id, &ProjectScope::projectIdChanged);
}

// The key holds the box name, so each box has its own last project. With no project the stored id
// stays, so an empty list does not erase the choice.
void ProjectList::rememberProject() {
    if (!projectId_) return;
    prefs_.setString(QStringLiteral("project.last.") + Prefs::keyPart(boxName_), QString::fromStdString(*projectId_));
}

// Rebuilds connections_, repos_ and roots_ from the box's full lists. It has to run after any
// change to those lists, to projects_ or to projectId_, since nothing else refills the three.
void ProjectList::scopeToProject() {
    const Project* project = nullptr;
    for (const Project& p : projects_)
        if (projectId_ && p.id == *projectId_) project = &p;

    // A repository root shows the checkout the window works in; which one
    // that is belongs to the Git model, which answers through the hook.
    const auto throughWorktree = [this](const FileRoot& root) {
        if (rootCheckout_)
            if (auto checkout = rootCheckout_(root)) return std::move(*checkout);
        return root;
    };

    std::vector<DBConnection> connections;
    std::vector<GitRepo> repos;
    std::vector<FileRoot> roots;
    // No project is found when projectId_ is empty or names one that is not in projects_; the
    // window then shows everything the box has.
    if (project) {
        for (const DBConnection& c : allConnections_)
            if (std::find(project->connections.begin(), project->connections.end(), c.id) != project->connections.end())
                connections.push_back(c);
        // Repositories follow the order in the project, while connections and roots follow the
        // order of the box's lists. An id the box does not list yields no entry.
        for (const std::string& id : project->repos)
            for (const GitRepo& repo : allRepos_)
                if (repo.id == id) repos.push_back(repo);
        for (const FileRoot& root : allRoots_)
            if (project->containsRoot(root.id)) roots.push_back(throughWorktree(root));
    } else {
        connections = allConnections_;
        repos = allRepos_;
        for (const FileRoot& root : allRoots_) roots.push_back(throughWorktree(root));
    }
    // Compared before the moves below overwrite the old lists. The signal comes after all three
    // are replaced, so a listener never reads a mix of old and new scope.
    const bool changed = connections != connections_ || repos != repos_ || roots != roots_;
    connections_ = std::move(connections);
    repos_ = std::move(repos);
    roots_ = std::move(roots);
    if (changed) Q_EMIT scopeChanged();

    // A selection outside the project moves to the project's first connection, or to none when it
    // has no listed one. Without a project any selection stands.
    if (project && selectedConnectionId_ &&
        std::find(project->connections.begin(), project->connections.end(), *selectedConnectionId_) ==
            project->connections.end())
        setSelectedConnectionId(connections_.empty() ? std::nullopt : std::optional(connections_.front().id));
}

bool ProjectList::hasProject(const std::string& id) const {
    return std::any_of(projects_.begin(), projects_.end(), [&](const Project& p) { return p.id == id; });
}

QString ProjectList::boxTitle() const {
    return boxName_ == QStringLiteral("this computer") ? QStringLiteral("This Computer") : boxName_;
}

QString ProjectList::windowTitle() const {
    for (const Project& p : projects_)
        if (projectId_ && p.id == *projectId_) return QString::fromStdString(p.name);
    return boxTitle();
}

// Checks only the projects held here, which is why createProject fetches a fresh list before it
// asks for an id.
std::string ProjectList::uniqueProjectId(std::string_view name) const {
    std::vector<std::string> taken;
    for (const Project& p : projects_) taken.push_back(p.id);
    return MemberIds::forProject(name, taken);
}

// Shared read behind loadProjects, reloadProjects, refreshProjects, createProject and editProject.
// It only numbers and filters answers; storing the list with setProjects is left to the caller.
QCoro::Task<std::expected<std::vector<Project>, APIError>> ProjectList::fetchProjects() {
    QPointer<ProjectList> self(this);
    const std::uint64_t serial = ++projectListAsked_;
    auto listRequest = [](TolvanWorkspaceClient& c) { return c.projects(); };
    auto answer = co_await calls_.run(std::move(listRequest));
    if (!self) co_return std::unexpected(APIError(std::string(cancelledCode), ""));
    // A failed read leaves projectListApplied_ alone, so an older request still under way can
    // deliver its list.
    if (!answer) co_return answer;
    // Lists may come back out of order; one older than the list shown is stale.
    if (serial < projectListApplied_) co_return std::unexpected(APIError(std::string(cancelledCode), ""));
    // Example: requests 1 and 2 are under way and 2 answers first, setting this to 2. When 1
    // arrives, 1 < 2 holds and its list is dropped as cancelled.
    projectListApplied_ = serial;
    co_return answer;
}

QCoro::Task<bool> ProjectList::loadProjects(bool quiet) {
    QPointer<ProjectList> self(this);
    auto answer = co_await fetchProjects();
    if (!self) co_return false;
    if (!answer) {
        // A cancelled or outdated read is no failure of the box, so projectsFailed_ keeps its
        // value and nothing is reported.
        if (ClientCalls::isCancelled(answer.error())) co_return false;
        // The window keeps its project id, so a retry can come back to it.
        projectsFailed_ = true;
        if (!quiet) report(answer.error());
        co_return false;
    }
    projectsFailed_ = false;
    setProjects(std::move(*answer));
    const auto has = [&](const std::optional<std::string>& id) { return id && hasProject(*id); };
    std::optional<std::string> chosen;
    const auto remembered = prefs_.stringValue(QStringLiteral("project.last.") + Prefs::keyPart(boxName_));
    const std::optional<std::string> rememberedId =
        remembered ? std::optional(remembered->toStdString()) : std::nullopt;
    // The window's current project wins, then the one last remembered for this box, then the first
    // listed. Ids of projects that are gone fail the `has` test; an empty list leaves no project
    // chosen.
    if (has(projectId_)) chosen = projectId_;
    else if (has(rememberedId)) chosen = rememberedId;
    else if (!projects_.empty()) chosen = projects_.front().id;
    setProjectId(chosen);
    rememberProject();
    // Last, because it reads both the projects and the chosen id set above.
    scopeToProject();
    co_return true;
}

// Replaces projects_ but does not rebuild the scope; a caller that needs the new members in view
// calls scopeToProject itself, as saveProject does.
QCoro::Task<bool> ProjectList::reloadProjects() {
    QPointer<ProjectList> self(this);
    auto answer = co_await fetchProjects();
    if (!self) co_return false;
    if (!answer) {
        report(answer.error());
        co_return false;
    }
    setProjects(std::move(*answer));
    co_return true;
}

QCoro::Task<> ProjectList::refreshProjects() {
    QPointer<ProjectList> self(this);
    auto answer = co_await fetchProjects();
    // Failures stay silent here, and an unchanged list ends the refresh before anything is
    // rebuilt.
    if (!self || !answer || *answer == projects_) co_return;
    setProjects(std::move(*answer));
    scopeToProject();
}

// The returned error means the box refused the store. None is also returned when the store worked
// but the reload after it failed, or when the list went away meanwhile.
QCoro::Task<std::optional<APIError>> ProjectList::saveProject(Project project) {
    QPointer<ProjectList> self(this);
    auto storeRequest = [project](TolvanWorkspaceClient& c) { return c.saveProject(project); };
    auto stored = co_await calls_.run(std::move(storeRequest));
    if (!self) co_return std::nullopt;
    if (!stored) {
        report(stored.error());
        co_return stored.error();
    }
    const bool reloaded = co_await reloadProjects();
    if (!self || !reloaded) co_return std::nullopt;
    scopeToProject();
    // Setting the same id again is deliberate: connectionSelected_ runs on every set, so the
    // schema is asked for after a save too. With nothing selected, the first connection in scope
    // is taken.
    if (selectedConnectionId_) setSelectedConnectionId(selectedConnectionId_);
    else if (!connections_.empty()) setSelectedConnectionId(connections_.front().id);
    co_return std::nullopt;
}

QCoro::Task<std::optional<std::string>> ProjectList::createProject(QString name) {
    QPointer<ProjectList> self(this);
    const std::string trimmed(trimWhitespaceAndLineEnds(name.toStdString()));
    if (trimmed.empty()) co_return std::nullopt;
    auto fresh = co_await fetchProjects();
    if (!self) co_return std::nullopt;
    // When this read fails, the id is made from the list already held, and the store below is
    // still tried.
    if (fresh) setProjects(std::move(*fresh));
    const std::string id = uniqueProjectId(trimmed);
    const Project project = Project::make(id, trimmed, {}, {}, {});
    auto createRequest = [project](TolvanWorkspaceClient& c) { return c.saveProject(project); };
    auto stored = co_await calls_.run(std::move(createRequest));
    if (!self) co_return std::nullopt;
    if (!stored) {
        report(stored.error());
        co_return std::nullopt;
    }
    // Once the store has succeeded, a failed reload still gives no id, although the project exists
    // on the box.
    const bool reloaded = co_await reloadProjects();
    if (!self || !reloaded) co_return std::nullopt;
    co_return id;
}

QCoro::Task<bool> ProjectList::removeProject(std::string id) {
    QPointer<ProjectList> self(this);
    auto deleteRequest = [id](TolvanWorkspaceClient& c) { c.deleteProject(id); };
    auto deleted = co_await calls_.run(std::move(deleteRequest));
    if (!self) co_return false;
    if (!deleted) {
        report(deleted.error());
        co_return false;
    }
    const bool reloaded = co_await reloadProjects();
    if (!self) co_return false;
    co_return reloaded;
}

// Swaps in a newer copy of a project without asking the box. A project that is not listed is
// ignored, never added, and an equal one raises no signal.
void ProjectList::showProject(const Project& project) {
    const auto held =
        std::find_if(projects_.begin(), projects_.end(), [&](const Project& p) { return p.id == project.id; });
    if (held == projects_.end() || *held == project) return;
    *held = project;
    Q_EMIT projectsChanged();
}

// Runs edits one after another, each as read, change, store. `edit` gets a copy of the project and
// returns false to drop the change; without a `project` the window's own is edited.
QCoro::Task<> ProjectList::editProject(std::optional<std::string> project, std::function<bool(Project&)> edit) {
    QPointer<ProjectList> self(this);
    // A loop rather than a single wait: several callers may wait for the same edit, and the first
    // to resume starts its own, so the others find projectEdit_ busy again.
    while (!projectEdit_.isDone()) {
        const auto running = projectEdit_;
        co_await running.finished();
        if (!self) co_return;
    }
    auto body = [this, project = std::move(project), edit = std::move(edit)](CancelToken) -> QCoro::Task<> {
        QPointer<ProjectList> self(this);
        // Resolved when the edit starts, not when it was asked for, so a project switch during the
        // wait counts.
        const std::optional<std::string> id = project ? project : projectId_;
        if (!id) co_return;
        // Another window or device may have changed the project since this
        // one listed it: the edit is made on a fresh read, never on a stale copy.
        auto fresh = co_await fetchProjects();
        if (!self) co_return;
        if (fresh) {
            setProjects(std::move(*fresh));
            scopeToProject();
        }
        // Searched only after the fresh list is in place. If the read failed, the held list is
        // used; if the project is gone, the edit ends without a store.
        const auto found =
            std::find_if(projects_.begin(), projects_.end(), [&](const Project& p) { return p.id == *id; });
        if (found == projects_.end()) co_return;
        Project copy = *found;
        // Comparing with the listed project spares the box a store that would change nothing.
        if (!edit(copy) || copy == *found) co_return;
        co_await saveProject(std::move(copy));
    };
    projectEdit_ = TaskHandle<>::start(std::move(body));
    // Keeps a handle of its own, since projectEdit_ may already hold the next caller's edit by the
    // time this one resumes.
    const auto mine = projectEdit_;
    co_await mine.finished();
}

QCoro::Task<> ProjectList::addToProject(std::optional<std::string> repo, std::optional<std::string> folder,
                                        std::optional<std::string> connection, std::vector<std::string> more,
                                        std::optional<std::string> project) {
    // Captures copies, as the edit may wait for others before it runs. Ids already in the project
    // are skipped, so adding a present member leaves the copy equal and editProject stores
    // nothing, despite the `true` returned here.
    auto edit = [repo, folder, connection, more](Project& copy) {
        const auto append = [](std::vector<std::string>& list, const std::string& value) {
            if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
        };
        if (repo) append(copy.repos, *repo);
        if (folder) append(copy.folders, *folder);
        if (connection) append(copy.connections, *connection);
        for (const std::string& c : more) append(copy.connections, c);
        return true;
    };
    co_await editProject(std::move(project), std::move(edit));
}

}  // namespace tolvan::ui
