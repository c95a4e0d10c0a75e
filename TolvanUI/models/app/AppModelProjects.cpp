// Loading, saving, switching, creating and deleting projects.

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/GitState.h"

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/sync/WorkspaceList.h"

namespace tolvan::ui {

QCoro::Task<std::expected<std::vector<Project>, APIError>> AppModel::fetchProjects() {
    QPointer<AppModel> self(this);
    const std::uint64_t serial = ++projectListAsked_;
    auto request1 = [](TolvanClient& c) { return c.projects(); };
    auto answer = co_await calls_.run(std::move(request1));
    if (!self) co_return std::unexpected(APIError("cancelled", ""));
    if (!answer) co_return answer;
    // Lists may come back out of order; one older than the list shown is stale.
    if (serial < projectListApplied_) co_return std::unexpected(APIError("cancelled", ""));
    projectListApplied_ = serial;
    co_return answer;
}

QCoro::Task<bool> AppModel::loadProjects(bool quiet) {
    QPointer<AppModel> self(this);
    auto answer = co_await fetchProjects();
    if (!self) co_return false;
    if (!answer) {
        if (ClientCalls::isCancelled(answer.error())) co_return false;
        // The window keeps its project id, so a retry can come back to it.
        projectsFailed_ = true;
        if (!quiet) banners_->report(answer.error());
        co_return false;
    }
    projectsFailed_ = false;
    setProjects(std::move(*answer));
    const auto has = [&](const std::optional<std::string>& id) {
        return id && std::any_of(projects_.begin(), projects_.end(), [&](const Project& p) { return p.id == *id; });
    };
    std::optional<std::string> chosen;
    const auto remembered = prefs_.stringValue(QStringLiteral("project.last.") + Prefs::keyPart(boxName_));
    const std::optional<std::string> rememberedId =
        remembered ? std::optional(remembered->toStdString()) : std::nullopt;
    if (has(projectId_)) chosen = projectId_;
    else if (has(rememberedId)) chosen = rememberedId;
    else if (!projects_.empty()) chosen = projects_.front().id;
    setProjectId(chosen);
    rememberProject();
    scopeToProject();
    co_return true;
}

QCoro::Task<bool> AppModel::reloadProjects() {
    QPointer<AppModel> self(this);
    auto answer = co_await fetchProjects();
    if (!self) co_return false;
    if (!answer) {
        banners_->report(answer.error());
        co_return false;
    }
    setProjects(std::move(*answer));
    co_return true;
}

QCoro::Task<> AppModel::refreshProjects() {
    QPointer<AppModel> self(this);
    auto answer = co_await fetchProjects();
    if (!self || !answer || *answer == projects_) co_return;
    setProjects(std::move(*answer));
    scopeToProject();
}

QCoro::Task<std::optional<APIError>> AppModel::saveProject(Project project) {
    QPointer<AppModel> self(this);
    auto request2 = [project](TolvanClient& c) { return c.saveProject(project); };
    auto stored = co_await calls_.run(std::move(request2));
    if (!self) co_return std::nullopt;
    if (!stored) {
        banners_->report(stored.error());
        co_return stored.error();
    }
    const bool reloaded = co_await reloadProjects();
    if (!self || !reloaded) co_return std::nullopt;
    scopeToProject();
    if (selectedConnectionId_) setSelectedConnectionId(selectedConnectionId_);
    else if (!connections_.empty()) setSelectedConnectionId(connections_.front().id);
    co_return std::nullopt;
}

void AppModel::showProject(const Project& project) {
    const auto held = std::find_if(projects_.begin(), projects_.end(),
                                   [&](const Project& p) { return p.id == project.id; });
    if (held == projects_.end() || *held == project) return;
    *held = project;
    Q_EMIT projectsChanged();
}

QCoro::Task<> AppModel::editProject(std::optional<std::string> project, std::function<bool(Project&)> edit) {
    QPointer<AppModel> self(this);
    while (!projectEdit_.isDone()) {
        const auto running = projectEdit_;
        co_await running.finished();
        if (!self) co_return;
    }
    auto body = [this, project = std::move(project), edit = std::move(edit)](CancelToken) -> QCoro::Task<> {
        QPointer<AppModel> self(this);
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
        const auto found =
            std::find_if(projects_.begin(), projects_.end(), [&](const Project& p) { return p.id == *id; });
        if (found == projects_.end()) co_return;
        Project copy = *found;
        if (!edit(copy) || copy == *found) co_return;
        co_await saveProject(std::move(copy));
    };
    projectEdit_ = TaskHandle<>::start(std::move(body));
    const auto mine = projectEdit_;
    co_await mine.finished();
}

QCoro::Task<> AppModel::addToProject(std::optional<std::string> repo, std::optional<std::string> folder,
                                     std::optional<std::string> connection, std::vector<std::string> more,
                                     std::optional<std::string> project) {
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

void AppModel::enterProject(const std::string& id) {
    const auto previous = projectId_;
    setProjectId(id);
    workspace_->setClosed({});
    rememberProject();
    git_->restoreActiveWorktrees();
    scopeToProject();
    loadPinnedFiles();
    restoreFileTree(previous);
    setTarget(std::nullopt);
}

QCoro::Task<> AppModel::switchProject(std::string id) {
    QPointer<AppModel> self(this);
    if (projectId_ == id) co_return;
    if (std::none_of(projects_.begin(), projects_.end(), [&](const Project& p) { return p.id == id; })) co_return;
    const bool free = workspace_->askAboutStagedEdits(QStringLiteral("switching the project"), [self, id] {
        if (self) self->switchProject(id);
    });
    if (!free) co_return;
    if (syncHold_ != 0) {
        banners_->setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    HoldGuard hold(this);
    co_await stopSyncLoop();
    if (!self) co_return;
    const bool saved = co_await saveWorkspace(true);
    if (!self) co_return;
    if (!saved) {
        showNotSwitched();
        hold.restartLoopOnExit();
        co_return;
    }
    const auto chosen = co_await chooseWorkspace(id);
    if (!self) co_return;
    if (!chosen) {
        banners_->report(chosen.error());
        hold.restartLoopOnExit();
        co_return;
    }
    auto request3 = [w = *chosen](TolvanClient& c) { return c.investigation(w); };
    auto read = co_await calls_.run(std::move(request3));
    if (!self) co_return;
    if (!read) {
        banners_->report(read.error());
        hold.restartLoopOnExit();
        co_return;
    }
    if (isBlankWorkspace()) {
        co_await dropBlankWorkspace(*target_, revision_);
        if (!self) co_return;
    }
    const auto previous = projectId_;
    setProjectId(id);
    workspace_->setClosed({});
    rememberProject();
    git_->restoreActiveWorktrees();
    scopeToProject();
    loadPinnedFiles();
    restoreFileTree(previous);
    co_await loadWorkspace(*read);
    if (!self) co_return;
    workspaceList_->raiseReveal();
}

QCoro::Task<std::optional<std::string>> AppModel::newProject(QString name) {
    QPointer<AppModel> self(this);
    const std::string trimmed(trimWhitespaceAndLineEnds(name.toStdString()));
    if (trimmed.empty()) co_return std::nullopt;
    auto fresh = co_await fetchProjects();
    if (!self) co_return std::nullopt;
    if (fresh) setProjects(std::move(*fresh));
    const std::string id = uniqueProjectId(trimmed);
    const Project project = Project::make(id, trimmed, {}, {}, {});
    auto request4 = [project](TolvanClient& c) { return c.saveProject(project); };
    auto stored = co_await calls_.run(std::move(request4));
    if (!self) co_return std::nullopt;
    if (!stored) {
        banners_->report(stored.error());
        co_return std::nullopt;
    }
    const bool reloaded = co_await reloadProjects();
    if (!self || !reloaded) co_return std::nullopt;
    co_await switchProject(id);
    co_return id;
}

QCoro::Task<> AppModel::deleteProject(std::string id) {
    QPointer<AppModel> self(this);
    const bool own = projectId_ == id;
    std::optional<HoldGuard> hold;
    if (own) {
        const bool free = workspace_->askAboutStagedEdits(QStringLiteral("deleting the project"), [self, id] {
            if (self) self->deleteProject(id);
        });
        if (!free) co_return;
        if (syncHold_ != 0) {
            banners_->setBanner(QString::fromUtf8(kLoadingText));
            co_return;
        }
        hold.emplace(this);
        co_await stopSyncLoop();
        if (!self) co_return;
        hold->restartLoopOnExit();
        // The open cards are saved first, as a switch saves them: the
        // project's workspaces stay on the box and must hold the last edits.
        const bool saved = co_await saveWorkspace(true);
        if (!self) co_return;
        if (!saved) {
            showNotSwitched();
            co_return;
        }
    } else {
        hold.emplace(this);
    }
    auto request5 = [id](TolvanClient& c) { c.deleteProject(id); };
    auto deleted = co_await calls_.run(std::move(request5));
    if (!self) co_return;
    if (!deleted) {
        banners_->report(deleted.error());
        co_return;
    }
    const bool reloaded = co_await reloadProjects();
    if (!self || !reloaded) co_return;
    if (!own) co_return;
    if (projects_.empty()) {
        scopeToProject();
        co_return;
    }
    const auto leaving = workspace_->cards();
    teardownCards(leaving);
    workspace_->setCards({});
    carried_.clear();
    markSaved();
    enterProject(projects_.front().id);
    co_await loadWorkspace();
}

}  // namespace tolvan::ui
