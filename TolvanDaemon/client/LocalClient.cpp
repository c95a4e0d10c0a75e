// LocalClient's construction and its calls on projects, saved workspaces and
// recent items.

#include "TolvanDaemon/client/LocalClient.h"

#include <set>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "TolvanDaemon/client/InProcessCall.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/workspace/InvestigationStore.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {

LocalClient::LocalClient(const DaemonServices& services, WaitStop waitStop)
    : waitStop_(std::move(waitStop)), investigations_(services.investigations), projectStore_(services.projects), storage_(services.storage),
      snippets_(services.snippets),
      database_(services.database),
      databases_(services.databases),
      packs_(services.packs),
      compose_(services.compose),
      shell_(services.shell),
      files_(services.files),
      symbols_(services.symbols),
      git_(services.git),
      worktreeInsight_(services.worktreeInsight) {}

std::vector<Project> LocalClient::projects() {
    return inProcess([&] { return projectStore_->list(); });
}

Project LocalClient::saveProject(const Project& project) {
    // This computer's own windows may set the sharing switches.
    return inProcess([&] { return projectStore_->save(project, true); });
}

void LocalClient::deleteProject(const std::string& projectId) {
    inProcess([&] { projectStore_->remove(projectId); });
}

std::vector<InvestigationSummary> LocalClient::investigations(const std::string& projectId) {
    return inProcess([&] {
        // Only a check that the project exists; the list is then asked with
        // the project as given.
        projectStore_->project(projectId);
        return investigations_->summaries(projectId);
    });
}

Investigation LocalClient::investigation(const Uuid& investigationId) {
    return inProcess([&] { return investigations_->investigation(investigationId); });
}

std::optional<Investigation> LocalClient::investigationRevision(const Uuid& investigationId,
                                                                std::optional<std::int64_t> knownRevision) {
    return inProcess([&]() -> std::optional<Investigation> {
        Investigation stored = investigations_->investigation(investigationId);
        // Reported opened on every call, changed or not: a window polling its
        // workspace keeps the project's indexes warm.
        if (stored.project) projectStore_->open(*stored.project);
        if (stored.revision.value_or(0) == knownRevision.value_or(0)) return std::nullopt;
        return stored;
    });
}

Investigation LocalClient::createInvestigation(const NewInvestigation& request) {
    return inProcess([&] {
        NewInvestigation resolved = request;
        resolved.project = projectStore_->project(request.project).id;
        return investigations_->create(resolved);
    });
}

Investigation LocalClient::saveInvestigation(const Investigation& investigation) {
    // This computer may edit files on every root: no stored draft is kept back.
    return inProcess([&] { return investigations_->save(investigation, std::set<std::string>{}); });
}

void LocalClient::deleteInvestigation(const Uuid& investigationId) {
    inProcess([&] { investigations_->deleteInvestigation(investigationId); });
}

std::vector<RecentItem> LocalClient::recent(const std::string& projectId) {
    return inProcess([&] {
        const Project project = projectStore_->project(projectId);
        return investigations_->recent(project.id);
    });
}

std::vector<RecentItem> LocalClient::setRecent(const std::vector<RecentItem>& items, const std::string& projectId) {
    return inProcess([&] {
        const Project project = projectStore_->project(projectId);
        return investigations_->setRecent(items, project.id);
    });
}

}  // namespace tolvan
